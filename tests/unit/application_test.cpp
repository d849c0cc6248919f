// SPDX-License-Identifier: MIT
#include "context/asset_table.h"
#include "fake_platform.h"
#include "recording_extension.h"
#include "shell/app_builder.h"
#include "src/lib/navigation_policy.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

namespace palvenor {
namespace {

using ::testing::ElementsAre;
using testing::FakePlatformLog;
using ::testing::HasSubstr;
using testing::RecordingExtension;

// Exercises a built Application through what it hands to a fake platform. make_app() builds it
// with one recording extension, create() opens a window and returns the request the platform
// received, and the tests then call that request's schemes, hooks and message callback by hand, as
// a real web view would. Effects show up in the extension log and in the platform's record of
// windows, posted tasks, runs and quits. Callbacks for destroyed windows and for the system's quit
// request are also taken from that record and called directly.
std::string text_of(const Bytes& bytes) {
    return {bytes.begin(), bytes.end()};
}

// The policy keeps a reference to opened, so the vector must outlive each window that uses the
// policy. Opening is recorded and reported as a success; nothing is launched.
NavigationPolicy policy_for(std::string service_host, std::vector<std::string>& opened) {
    return NavigationPolicy(
        *ServiceHost::from_home_url(*Url::parse("https://" + service_host + "/")),
        [&opened](const OpenRequest& request) -> std::expected<void, std::string> {
            opened.push_back(request.target);
            return {};
        });
}

MainWindowSpec labelled_window_spec(std::string label) {
    return MainWindowSpec(std::move(label), *Url::parse("https://palvenor.org/"));
}

// An application on the fake platform whose set-up hook runs `setup`.
class ApplicationTest : public ::testing::Test {
protected:
    // With no arguments the set-up hook is empty and the extension has default options. Tests that
    // count log entries rely on "opener" being the one extension here that writes to the log.
    std::unique_ptr<Application> make_app(SetupHook setup = {},
                                          RecordingExtension::Options extension = {}) {
        auto builder = AppBuilder::create();
        EXPECT_TRUE(builder.has_value());
        builder->register_extension(
            std::make_unique<RecordingExtension>("opener", log, std::move(extension)));
        builder->set_setup_hook(std::move(setup));
        // build() consumes the builder, so the extension and the hook must be set before this
        // call.
        auto app = std::move(*builder).build(build_generated_context(embedded_asset_table()),
                                             testing::fake_platform_factory(platform));
        EXPECT_TRUE(app.has_value());
        // Drops the "initialise" entry written during the build, so tests can match the log
        // exactly from this point.
        log.clear();
        return std::move(*app);
    }

    // Creates one window with `window_spec` and gives the request the platform got.
    WebViewRequest& create(Application& app, MainWindowSpec window_spec) {
        const auto created = app.create_window(std::move(window_spec));
        // The error is read only when the check fails, as the streamed part is skipped on success;
        // a successful result has no error to read.
        EXPECT_TRUE(created.has_value()) << created.error();
        // Refers into the platform's record, at the newest window. Use it before creating another
        // one.
        return platform->windows.back();
    }

    // Works for handlers that answer before they return, since the callback writes to a local. If
    // none comes, the check fails and an empty response is returned, so the caller can go on
    // without reading an empty optional.
    HttpResponse answer(const CustomScheme& scheme, HttpRequest request) {
        std::optional<HttpResponse> answered;
        scheme.handler(request, [&](HttpResponse response) { answered = std::move(response); });
        EXPECT_TRUE(answered.has_value());
        return answered.value_or(HttpResponse{});
    }

    std::shared_ptr<FakePlatformLog> platform = std::make_shared<FakePlatformLog>();
    std::vector<std::string> log;
};

TEST_F(ApplicationTest, RunsTheSetUpHookOnceWhenTheLoopIsReady) {
    int calls = 0;
    auto app = make_app([&](Application& ready) -> std::expected<void, std::string> {
        ++calls;
        EXPECT_EQ(ready.identity().product_name, "Palvenor");
        return {};
    });
    // Building alone must not run the hook; it waits for run().
    EXPECT_EQ(calls, 0);
    app->run();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(platform->runs, 1);
}

TEST_F(ApplicationTest, ASetUpHookErrorEndsTheProcessWithItsDescription) {
    auto app = make_app([](Application&) -> std::expected<void, std::string> {
        return std::unexpected("the window could not be made");
    });
    // EXPECT_DEATH runs the statement in a child process and matches what it writes to stderr, so
    // the test process itself survives. The hook's own text must follow the fixed prefix.
    EXPECT_DEATH(app->run(), "Failed to setup app: error encountered during setup hook: "
                             "the window could not be made");
}

TEST_F(ApplicationTest, TheWindowsRequestCarriesTheSpecAndTheShellsSchemes) {
    auto app = make_app();
    auto window_spec = labelled_window_spec("main");
    window_spec.title = "Palvenor";
    auto& request = create(*app, std::move(window_spec));
    EXPECT_EQ(request.window_spec.label, "main");
    EXPECT_EQ(request.window_spec.title, "Palvenor");
    EXPECT_EQ(request.window_spec.url.text(), "https://palvenor.org/");

    // Other tests pick schemes by position, 0 for the embedded assets and 1 for the bridge, so a
    // change of order here breaks them too.
    ASSERT_EQ(request.schemes.size(), 2u);
    EXPECT_EQ(request.schemes[0].name, "vantrel");
    EXPECT_TRUE(request.schemes[0].traits.display_isolated);
    EXPECT_FALSE(request.schemes[0].traits.secure);
    EXPECT_EQ(request.schemes[1].name, "ipc");
    EXPECT_TRUE(request.schemes[1].traits.secure);
    EXPECT_TRUE(request.schemes[1].traits.cors_enabled);
    EXPECT_FALSE(request.schemes[1].traits.display_isolated);
}

TEST_F(ApplicationTest, TheEmbeddedSchemeAnswersFromTheAssetTable) {
    auto app = make_app();
    auto& request = create(*app, labelled_window_spec("main"));
    // The path "/" must give the start page, which is recognised by its title.
    const auto response =
        answer(request.schemes[0],
               {.method = "GET", .url = "vantrel://localhost/", .headers = {}, .body = {}});
    EXPECT_EQ(response.status, 200);
    EXPECT_THAT(text_of(response.body), HasSubstr("<title>Palvenor</title>"));
    EXPECT_EQ(find_header(response.headers, "access-control-allow-origin"), "vantrel://localhost");
}

TEST_F(ApplicationTest, TheBridgeSchemeKnowsWhetherItsWebViewStillExists) {
    auto app = make_app();
    auto& request = create(*app, labelled_window_spec("main"));
    // A copy, so the same handler can be called before and after the window is destroyed.
    const CustomScheme ipc = request.schemes[1];
    const HttpRequest call{.method = "POST",
                           .url = "ipc://localhost/plugin%3Aopener%7Copen_url",
                           .headers = {{"Content-Type", "application/json"}},
                           .body = to_bytes("{}")};
    // While the window lives a call gets past the web-view test (it lacks the
    // other request fields, so another rule refuses it).
    const auto live = answer(ipc, call);
    EXPECT_NE(text_of(live.body), "failed to acquire webview reference");

    // Fetches the newest window's callback and calls it, which plays the part of the platform
    // reporting that window as destroyed.
    platform->destroy_window.back()();
    const auto gone = answer(ipc, call);
    EXPECT_EQ(gone.status, 500);
    EXPECT_EQ(text_of(gone.body), "failed to acquire webview reference");
}

TEST_F(ApplicationTest, PageScriptsAreTheBridgesThenOneWrappedScriptPerExtension) {
    auto app = make_app({}, {.page_script = "window.fromOpener = 1;"});
    auto& request = create(*app, labelled_window_spec("main"));
    const auto& scripts = request.initialization_scripts;
    // Fatal, because index 4 is read below: indexes 0 to 3 are the bridge's scripts, and the first
    // extension's script comes fifth.
    ASSERT_GE(scripts.size(), 5u);
    // The program's extension is the first registered, so its script follows the bridge's four.
    EXPECT_EQ(scripts[4], "(function () { window.fromOpener = 1; })();");
    // The third bridge script carries the window's label as a quoted string.
    EXPECT_THAT(scripts[2], HasSubstr("\"main\""));
}

TEST_F(ApplicationTest, NavigationAsksThePolicyThenTheExtensions) {
    // The extension refuses whatever it is asked, so a false result alone does not show who
    // refused. The log and the opened list tell the cases apart.
    auto app = make_app({}, {.allows_navigation = false});
    std::vector<std::string> opened;
    auto window_spec = labelled_window_spec("main");
    window_spec.navigation_rule = policy_for("palvenor.org", opened);
    auto& request = create(*app, std::move(window_spec));
    // Checked first because calling an empty std::function throws.
    ASSERT_TRUE(request.hooks.navigation);

    // The service passes the policy; the extension refuses it.
    EXPECT_FALSE(request.hooks.navigation({"https://docs.palvenor.org/a"}));
    // The subdomain docs.palvenor.org counts as part of the service, so the request gets as far as
    // the extension, which sees the window's label and the target.
    EXPECT_THAT(log, ElementsAre("navigation opener main https://docs.palvenor.org/a"));

    // Another host never reaches the extensions; it is opened instead.
    log.clear();
    // The policy's refusal is final: the target goes to the opener callback and the log stays
    // empty.
    EXPECT_FALSE(request.hooks.navigation({"https://other.example/"}));
    EXPECT_TRUE(log.empty());
    EXPECT_THAT(opened, ElementsAre("https://other.example/"));

    // Unparsable targets are refused without asking anyone.
    EXPECT_FALSE(request.hooks.navigation({"not a url"}));
    EXPECT_TRUE(log.empty());
}

TEST_F(ApplicationTest, AWindowWithoutAPolicyHasNoNavigationHook) {
    auto app = make_app();
    auto& request = create(*app, labelled_window_spec("main"));
    // There is no hook even though an extension is registered, so without a policy the extensions
    // are not asked about navigation either.
    EXPECT_FALSE(request.hooks.navigation);
}

TEST_F(ApplicationTest, AWindowWithoutHostDragHandlingHasNoDropHook) {
    auto app = make_app();
    auto window_spec = labelled_window_spec("main");
    window_spec.drag_drop_enabled = false;
    EXPECT_FALSE(create(*app, std::move(window_spec)).hooks.drop);
}

TEST_F(ApplicationTest, TheMainWindowsHooks) {
    auto app = make_app();
    auto& request = create(*app, labelled_window_spec("main"));
    auto& hooks = request.hooks;

    ASSERT_TRUE(hooks.page_load);
    // Both load events reach the extension in order, each with the window's label and the URL.
    hooks.page_load(PageLoadEvent::started, "https://palvenor.org/");
    hooks.page_load(PageLoadEvent::finished, "https://palvenor.org/");
    EXPECT_THAT(log, ElementsAre("page load opener main started https://palvenor.org/",
                                 "page load opener main finished https://palvenor.org/"));

    ASSERT_TRUE(hooks.download_start);
    // The returned path is where the download goes; here the suggested one comes back unchanged.
    EXPECT_EQ(hooks.download_start("https://palvenor.org/a.pdf", "/home/u/Downloads/a.pdf"),
              "/home/u/Downloads/a.pdf");

    // Every drag is the window's: the hook takes it and posts it to the event
    // loop; emitted there, with no page listening, nothing reaches the page.
    ASSERT_TRUE(hooks.drop);
    EXPECT_TRUE(hooks.drop(DragEvent{.kind = DragKind::drop, .paths = {"/tmp/a"}, .position = {}}));
    ASSERT_EQ(platform->posted.size(), 1U);
    // Runs the posted task by hand, in place of the event loop.
    platform->posted.front()();
    EXPECT_TRUE(platform->web_views.back()->scripts.empty());

    // These two stay empty for a spec that sets nothing beyond its label and URL.
    EXPECT_FALSE(hooks.new_window);
    EXPECT_FALSE(hooks.title_change);
}

TEST_F(ApplicationTest, PostedTextsReachTheBridgeAndItAnswersIntoThePage) {
    auto app = make_app();
    auto& request = create(*app, labelled_window_spec("main"));
    std::vector<std::string> evaluated;
    // Text that is not JSON is not dropped silently: the bridge answers through the evaluate
    // callback with one script that logs an error in the page.
    request.on_posted_message("not json", *Url::parse("https://palvenor.org/"),
                              [&](std::string script) { evaluated.push_back(std::move(script)); });
    ASSERT_EQ(evaluated.size(), 1u);
    EXPECT_THAT(evaluated[0], HasSubstr("console.error"));
}

TEST_F(ApplicationTest, ClosingTheLastWindowEndsTheLoop) {
    auto app = make_app();
    create(*app, labelled_window_spec("main"));
    create(*app, labelled_window_spec("second"));
    // Callbacks are indexed in creation order. Destroying the first window leaves the second open,
    // so the quit count stays 0 until that one goes too.
    platform->destroy_window[0]();
    EXPECT_EQ(platform->quits, 0);
    platform->destroy_window[1]();
    EXPECT_EQ(platform->quits, 1);
}

TEST_F(ApplicationTest, TheSystemsQuitRequestEndsTheLoopWithTheWindowOpen) {
    auto app = make_app();
    // The fake loop returns at once, which lets the test go on to create a window and ask to quit.
    app->run();
    create(*app, labelled_window_spec("main"));
    ASSERT_TRUE(platform->quit_request);
    EXPECT_EQ(platform->quits, 0);
    // No destroy callback has been called, so the single quit comes from this request and not from
    // closing the last window.
    platform->quit_request();
    EXPECT_EQ(platform->quits, 1);
}

TEST_F(ApplicationTest, WindowCreationFailures) {
    auto app = make_app();
    create(*app, labelled_window_spec("main"));

    const auto duplicate = app->create_window(labelled_window_spec("main"));
    ASSERT_FALSE(duplicate.has_value());
    EXPECT_EQ(duplicate.error(), "a window labelled \"main\" already exists");

    // Starts out as a success, so the check below fails unless the thread really stored an error.
    std::expected<void, std::string> off_main;
    // Joined at once, so the result is complete before it is read and the reference captures stay
    // valid.
    std::thread([&] { off_main = app->create_window(labelled_window_spec("other")); }).join();
    ASSERT_FALSE(off_main.has_value());
    EXPECT_EQ(off_main.error(), "failed to create webview: not on the main thread");

    // Set only now, since the first window had to succeed. The platform's text is then appended to
    // the shell's own prefix.
    platform->window_error = "no web process";
    const auto refused = app->create_window(labelled_window_spec("third"));
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error(), "failed to create webview: no web process");
    // Still just "main": none of the three refused calls left a window in the platform's record.
    EXPECT_EQ(platform->windows.size(), 1u);
}

} // namespace
} // namespace palvenor
