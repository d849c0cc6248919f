// SPDX-License-Identifier: MIT
#include "context/asset_table.h"
#include "fake_platform.h"
#include "recording_extension.h"
#include "shell/app_builder.h"
#include "shell/extension_registry.h"
#include "shell/window/menu_model.h"
#include "tests/unit/response_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace palvenor {
namespace {

using ::testing::ElementsAre;
using testing::FakePlatformLog;
using ::testing::HasSubstr;
using testing::RecordingExtension;

// Checks extension registration and application assembly by running the real builder against a
// fake platform. The first two tests use ExtensionRegistry on its own; the rest go through a
// fixture in which a builder collects extensions and is then consumed by build(). That call yields
// either an Application or an error text, while the platform's record and the shared log show
// which steps ran and in what order. A failure set on the fake must be in place before build(),
// because the step it affects happens inside that call.
std::vector<std::string> names(const ExtensionRegistry& registry) {
    std::vector<std::string> found;
    for (const auto* extension : registry.in_order()) {
        found.emplace_back(extension->name());
    }
    return found;
}

TEST(ExtensionRegistry, KeepsRegistrationOrderAndFindsByName) {
    // Declared before the registry so that it is destroyed after the extensions that write to it.
    std::vector<std::string> log;
    ExtensionRegistry registry;
    registry.add(std::make_unique<RecordingExtension>("opener", log));
    registry.add(std::make_unique<RecordingExtension>("path", log));
    EXPECT_THAT(names(registry), ElementsAre("opener", "path"));
    ASSERT_NE(registry.find("path"), nullptr);
    EXPECT_EQ(registry.find("path")->name(), "path");
    // A lookup needs the whole name: "pat" is a mere prefix of "path", and an empty name matches
    // nothing.
    EXPECT_EQ(registry.find("pat"), nullptr);
    EXPECT_EQ(registry.find(""), nullptr);
}

TEST(ExtensionRegistry, ALaterRegistrationReplacesTheEarlierAtItsOwnPlace) {
    std::vector<std::string> log;
    ExtensionRegistry registry;
    registry.add(std::make_unique<RecordingExtension>("a", log));
    registry.add(std::make_unique<RecordingExtension>("b", log));
    // The page script lets the lookup below tell this "a" from the first one, which has the same
    // name.
    auto replacement = std::make_unique<RecordingExtension>(
        "a", log, RecordingExtension::Options{.page_script = "second"});
    registry.add(std::move(replacement));
    // Registering a, b, a gives b, a: the old entry goes and the new one joins at the end instead
    // of inheriting the first place.
    EXPECT_THAT(names(registry), ElementsAre("b", "a"));
    EXPECT_EQ(registry.find("a")->page_script(), "second");
}

class AppBuilderTest : public ::testing::Test {
protected:
    AppBuilder builder() {
        auto made = AppBuilder::create();
        // EXPECT rather than ASSERT, since the fatal macros need a function that returns void.
        EXPECT_TRUE(made.has_value());
        return std::move(*made);
    }

    // Takes the builder by value and calls build() on an rvalue, so a caller gives its builder up
    // and must not use it again.
    std::expected<std::unique_ptr<Application>, std::string> build(AppBuilder builder) {
        return std::move(builder).build(build_generated_context(embedded_asset_table()),
                                        testing::fake_platform_factory(platform));
    }

    // Shared with the factory, so a test can still read the record after the temporary Application
    // from build() has been destroyed.
    std::shared_ptr<FakePlatformLog> platform = std::make_shared<FakePlatformLog>();
    std::vector<std::string> log;
};

TEST_F(AppBuilderTest, InitialisesTheProgramsExtensionsFirstInRegistrationOrder) {
    auto assembling = builder();
    assembling.register_extension(std::make_unique<RecordingExtension>("first", log));
    assembling.register_extension(std::make_unique<RecordingExtension>("second", log));
    ASSERT_TRUE(build(std::move(assembling)).has_value());
    // No settings for either extension: each gets a null configuration.
    EXPECT_THAT(log, ElementsAre("initialise first null", "initialise second null"));
}

// The log must hold exactly one entry: the replaced "path" extension is dropped before
// initialisation starts, not initialised and then discarded.
TEST_F(AppBuilderTest, TheBuiltInGroupsComeAfterAndReplaceAProgramExtensionOfTheirName) {
    auto assembling = builder();
    assembling.register_extension(std::make_unique<RecordingExtension>("opener", log));
    assembling.register_extension(std::make_unique<RecordingExtension>("path", log));
    ASSERT_TRUE(build(std::move(assembling)).has_value());
    // The shell's own "path" group was registered later and took the name over.
    EXPECT_THAT(log, ElementsAre("initialise opener null"));
}

TEST_F(AppBuilderTest, AnInitialiseErrorEndsTheBuildBeforeLaterExtensions) {
    auto assembling = builder();
    assembling.register_extension(std::make_unique<RecordingExtension>(
        "broken", log, RecordingExtension::Options{.initialise_error = "no scope"}));
    assembling.register_extension(std::make_unique<RecordingExtension>("after", log));
    const auto built = build(std::move(assembling));
    ASSERT_FALSE(built.has_value());
    EXPECT_EQ(built.error(), "no scope");
    // The failing extension logs its call even though it returns an error; "after" has no entry
    // because initialisation stopped before reaching it.
    EXPECT_THAT(log, ElementsAre("initialise broken null"));
}

TEST_F(AppBuilderTest, MakesThePlatformForTheIdentityAndInstallsTheDefaultMenu) {
    ASSERT_TRUE(build(builder()).has_value());
    ASSERT_TRUE(platform->options.has_value());
    EXPECT_EQ(platform->options->identifier, "org.palvenor.desktop");
    EXPECT_EQ(platform->options->window_icon.width, 32u);
    // Four bytes per pixel, so 32 * 32 * 4 = 4096 bytes.
    EXPECT_EQ(platform->options->window_icon.rgba.size(), 32u * 32u * 4u);
    ASSERT_EQ(platform->menus.size(), 1u);
    const MenuBar expected = default_menu("Palvenor", "0.1.0");
    // Fatal on a length mismatch, because the loop uses one index for both menus. It compares
    // titles and entry counts, not the entries themselves.
    ASSERT_EQ(platform->menus[0].size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(platform->menus[0][i].title, expected[i].title);
        EXPECT_EQ(platform->menus[0][i].entries.size(), expected[i].entries.size());
    }
}

TEST_F(AppBuilderTest, BuildFailsWithThePlatformsError) {
    auto assembling = builder();
    assembling.register_extension(std::make_unique<RecordingExtension>("opener", log));
    // Goes round the fixture's build(), which would pass the fake factory; this test needs a
    // factory that fails.
    const auto built = std::move(assembling)
                           .build(build_generated_context(embedded_asset_table()),
                                  [](const PlatformOptions&)
                                      -> std::expected<std::unique_ptr<Platform>, std::string> {
                                      return std::unexpected("cannot open display: :99");
                                  });
    ASSERT_FALSE(built.has_value());
    EXPECT_EQ(built.error(), "cannot open display: :99");
    // Nothing is initialised without an event loop.
    EXPECT_TRUE(log.empty());
}

TEST_F(AppBuilderTest, BuildFailsWhenTheMenuCannotBeInstalled) {
    platform->menu_error = "no menu bar";
    const auto built = build(builder());
    ASSERT_FALSE(built.has_value());
    // Matched as a substring, so wording added around the platform's message does not fail the
    // test.
    EXPECT_THAT(built.error(), HasSubstr("no menu bar"));
}

TEST_F(AppBuilderTest, TheApplicationReadsTheContext) {
    const auto built = build(builder());
    ASSERT_TRUE(built.has_value());
    // The first * unwraps the result and the second the unique_ptr; the reference holds only as
    // long as built lives.
    const Application& app = **built;
    EXPECT_EQ(app.identity().product_name, "Palvenor");
    EXPECT_EQ(app.settings().identity.identifier, "org.palvenor.desktop");
    EXPECT_TRUE(app.assets().read("/index.html").has_value());
    EXPECT_EQ(app.window_icon().height, 32u);
    // Null means the generated context grants this command nothing, which is why the bridge test
    // below expects a refusal for it.
    EXPECT_EQ(app.access_list().allowed_grants("plugin:opener|open_url"), nullptr);
}

// with_bridge_key() gives the page's transport and the bridge the same key:
// a call that carries it is answered (here refused by the access list), one
// that carries another key is dropped unanswered.
TEST_F(AppBuilderTest, AGivenKeyIsTheOneThePageCarriesAndTheBridgeTakes) {
    constexpr std::string_view key = "Giv3n+K3y.0123456789";
    // Unlike create(), this gives a builder directly, with no result to check first.
    const auto built = build(AppBuilder::with_bridge_key(std::string(key)));
    ASSERT_TRUE(built.has_value());
    ASSERT_TRUE(
        (*built)->create_window(MainWindowSpec("main", *Url::parse("https://palvenor.org/"))));
    const WebViewRequest& request = platform->windows.back();
    ASSERT_GE(request.initialization_scripts.size(), 2u);
    EXPECT_THAT(request.initialization_scripts[1],
                HasSubstr(R"(JSON.parse('"Giv3n+K3y.0123456789"'))"));

    const auto ipc = std::ranges::find(request.schemes, "ipc", &CustomScheme::name);
    ASSERT_NE(ipc, request.schemes.end());
    const auto answer_to_key = [&ipc](std::string_view presented) {
        // %3A and %7C in the path stand for ":" and "|", so the call names plugin:opener|open_url.
        // Between the two calls only the key header differs.
        const HttpRequest call{"POST",
                               "ipc://localhost/plugin%3Aopener%7Copen_url",
                               {{"Content-Type", "application/json"},
                                {"Vantrel-Invoke-Key", std::string(presented)},
                                {"Origin", "https://palvenor.org"},
                                {"Vantrel-Callback", "1"},
                                {"Vantrel-Error", "2"}},
                               to_bytes("{}")};
        // Stays empty if the handler never calls back, which keeps a dropped call distinct from an
        // empty answer. The callback writes to this local by reference, so the handler has to
        // answer before it returns.
        std::optional<std::string> answered;
        ipc->handler(call, [&answered](HttpResponse response) { answered = body_text(response); });
        return answered;
    };
    EXPECT_THAT(answer_to_key(key), ::testing::Optional(HasSubstr("not allowed by ACL")));
    EXPECT_EQ(answer_to_key("Oth3r+K3y.0123456789"), std::nullopt);
}

} // namespace
} // namespace palvenor
