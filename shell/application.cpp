// SPDX-License-Identifier: MIT
#include "shell/application.h"

#include "base/failure_report.h"
#include "base/shell_names.h"
#include "bridge/page_scripts.h"
#include "shell/input/drag_events.h"
#include "shell/navigation/navigation_chain.h"
#include "shell/schemes/embedded_content.h"

#include <optional>
#include <utility>

namespace palvenor {

namespace {

// Runs the application's windows on a Platform and connects their pages to the bridge and the
// extensions. create_window() assembles a request of hooks, scripts and scheme handlers, lets the
// platform build the web view and then records it in `windows_`. From there the platform calls
// back: posted messages and "ipc" requests go to `bridge_`, page loads go to the extensions, and
// the destruction of a window leads to window_destroyed(). These callbacks capture `this`, so the
// application must outlive them and stay at one address.
constexpr std::string_view setup_failure_prefix =
    "Failed to setup app: error encountered during setup hook: ";

} // namespace

// `bridge_` reads the access list from the member `context_`, which is declared earlier and so
// already initialised; the parameter has been moved from by then. The lookup runs per call, so it
// finds extensions that the builder adds after construction. The constructing thread becomes the
// main thread that create_window() checks for.
Application::Application(BuilderKey /*key*/, GeneratedContext context,
                         std::unique_ptr<Platform> platform, std::string bridge_key,
                         std::string transport_script, SetupHook setup_hook)
    : context_(std::move(context))
    , platform_(std::move(platform))
    , transport_script_(std::move(transport_script))
    , bridge_(std::move(bridge_key), context_.access_list(),
              [this](std::string_view name) { return extensions_.find(name); })
    , setup_hook_(std::move(setup_hook))
    , main_thread_(std::this_thread::get_id()) {}

// The label is the key in `windows_` and also names the web view: a spec labelled "main" gives the
// labels "main" and "main", and a second "main" is refused while the first is open. The thread
// test comes first because the map has no lock.
std::expected<void, std::string> Application::create_window(MainWindowSpec window_spec) {
    if (std::this_thread::get_id() != main_thread_) {
        return std::unexpected("failed to create webview: not on the main thread");
    }
    if (windows_.contains(window_spec.label)) {
        return std::unexpected("a window labelled \"" + window_spec.label + "\" already exists");
    }
    // A window holds one web view, labelled like the window.
    const WebViewLabels labels{.web_view = window_spec.label, .window = window_spec.label};
    // `labels` holds its own copies, so it stays usable after the spec is moved. The destruction
    // callback copies the label too, since it runs after this function's locals are gone.
    auto web_view =
        platform_->create_window(web_view_request(std::move(window_spec), labels),
                                 [this, label = labels.window] { window_destroyed(label); });
    if (!web_view) {
        return std::unexpected("failed to create webview: " + web_view.error());
    }
    // Recorded only after the platform succeeds, so a failure leaves no entry behind. Until this
    // point has_web_view() answers false for the label.
    windows_.emplace(labels.window, Window{labels, std::move(*web_view)});
    return {};
}

void Application::run() {
    platform_->run(
        [this] {
            // Calling an empty std::function would throw, and a program need not set a hook.
            if (!setup_hook_) {
                return;
            }
            if (auto done = setup_hook_(*this); !done) {
                // A hook error "no data" is reported as "Failed to setup app: error encountered
                // during setup hook: no data".
                fail_start(std::string(setup_failure_prefix) + done.error());
            }
        },
        [this] { quit(); });
}

void Application::quit() {
    platform_->quit();
}

WebViewRequest Application::web_view_request(MainWindowSpec window_spec,
                                             const WebViewLabels& labels) {
    // The hooks read the spec's navigation rule and drag setting, so they are made before the spec
    // is moved into the request below.
    auto hooks = main_window_hooks(window_spec, labels);
    return WebViewRequest{
        .window_spec = std::move(window_spec),
        .hooks = std::move(hooks),
        .initialization_scripts = page_scripts(labels),
        .schemes = custom_schemes(labels),
        .on_posted_message =
            [this, labels](std::string_view text, const Url& frame_url, ScriptEvaluator evaluate) {
                // The labels are those captured when the window was made; they are not taken from
                // the message.
                bridge_.handle_posted_message(text, frame_url, labels, std::move(evaluate));
            },
    };
}

WebViewHooks Application::main_window_hooks(const MainWindowSpec& window_spec,
                                            const WebViewLabels& labels) {
    WebViewHooks hooks;
    // Without a rule `hooks.navigation` keeps its default value, and no chain is built for the
    // extensions either.
    if (window_spec.navigation_rule) {
        hooks.navigation = NavigationHookChain(
            window_spec.navigation_rule, labels.web_view,
            [this, label = labels.web_view] { return has_web_view(label); },
            extensions_.in_order());
    }
    // Every download is accepted where the platform proposes to save it.
    hooks.download_start = [](std::string_view /*source_url*/,
                              std::string path) -> std::optional<std::string> { return path; };
    // The extensions are listed anew at each event and told in registration order.
    hooks.page_load = [this, label = labels.web_view](PageLoadEvent event, std::string_view url) {
        for (auto* extension : extensions_.in_order()) {
            extension->on_page_load(label, event, url);
        }
    };
    // The window takes every drag itself and tells the page's listeners of it.
    if (window_spec.drag_drop_enabled) {
        // The drag is the window's: the page never sees it. The hook only
        // posts it to the event loop, which emits it as a window event.
        hooks.drop = [this, window = labels.window](const DragEvent& event) {
            // `event` is only a reference for the duration of the hook, so its name and payload
            // are worked out now and carried into the posted task.
            platform_->post([this, window, name = drag_event_name(event.kind),
                             payload = drag_event_payload(event)] {
                emit_window_event(window, name, payload);
            });
            return true;
        };
    }
    return hooks;
}

// Both handlers run long after this call, so the "ipc" one keeps its own copy of the labels.
std::vector<CustomScheme> Application::custom_schemes(const WebViewLabels& labels) {
    return {
        CustomScheme{
            .name = std::string(shell_names::scheme),
            .traits = {.display_isolated = true},
            .handler =
                [this](const HttpRequest& request, const SchemeResponder& respond) {
                    respond(answer_embedded_content(assets(), request.url,
                                                    shell_names::embedded_content_origin));
                },
        },
        CustomScheme{
            .name = "ipc",
            .traits = {.secure = true, .cors_enabled = true},
            .handler =
                [this, labels](const HttpRequest& request, SchemeResponder respond) {
                    // Checked for each request: before the window is recorded, or after it is
                    // destroyed, the bridge receives no owner instead of labels that match no
                    // window.
                    const auto owner =
                        has_web_view(labels.web_view) ? std::optional(labels) : std::nullopt;
                    bridge_.handle_scheme_request(request, owner, std::move(respond));
                },
        },
    };
}

std::vector<std::string> Application::page_scripts(const WebViewLabels& labels) const {
    PageScriptInputs inputs{
        .transport = transport_script_,
        .window_label = labels.window,
        .web_view_label = labels.web_view,
        .extension_scripts = {},
    };
    // The scripts are collected once per window, in registration order, so an extension must be
    // registered before the window is created.
    for (const auto* extension : extensions_.in_order()) {
        inputs.extension_scripts.push_back(extension->page_script());
    }
    return document_start_scripts(inputs);
}

// The map is keyed by window label, so a search by web view label has to scan it. The pointer
// stays valid until that window's entry is erased; adding other windows does not disturb it.
const Application::Window* Application::window_of(std::string_view web_view_label) const {
    for (const auto& [label, window] : windows_) {
        if (window.labels.web_view == web_view_label) {
            return &window;
        }
    }
    return nullptr;
}

bool Application::has_web_view(std::string_view web_view_label) const {
    return window_of(web_view_label) != nullptr;
}

void Application::print_web_view(std::string_view web_view_label) {
    if (const auto* window = window_of(web_view_label)) {
        window->web_view->print();
    }
}

void Application::emit_window_event(const std::string& window_label, std::string_view event,
                                    const nlohmann::json& payload) {
    // Each delivery names the web view that is to run its script. One whose web view has closed
    // since the event was posted is skipped.
    for (const auto& delivery : event_listeners_.emit(event, WindowTarget{window_label}, payload)) {
        if (const auto* window = window_of(delivery.web_view)) {
            window->web_view->evaluate_script(delivery.script);
        }
    }
}

// With "main" and "help" open, the end of "help" leaves one entry and the loop goes on; the end of
// "main" then empties the map and quits. Erasing an unknown label changes nothing, but the
// emptiness test still follows.
void Application::window_destroyed(const std::string& window_label) {
    windows_.erase(window_label);
    // The last window's end is an exit request that nothing prevents.
    if (windows_.empty()) {
        quit();
    }
}

} // namespace palvenor
