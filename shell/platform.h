// SPDX-License-Identifier: MIT
#pragma once

#include "base/http.h"
#include "base/url.h"
#include "context/window_icon.h"
#include "shell/web_view_hooks.h"
#include "shell/window/main_window_spec.h"
#include "shell/window/menu_model.h"

#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace palvenor {

// How the engine treats pages and requests of a custom scheme.
struct SchemeTraits {
    // Counts as a secure origin, so that an https page may fetch from it.
    bool secure = false;
    bool cors_enabled = false;
    // Only pages of the same scheme may show, frame or fetch it.
    bool display_isolated = false;
};

// Delivers the answer to one custom-scheme request: at most once, now or
// later, from any thread. A request whose responder is dropped unanswered
// gets nothing.
using SchemeResponder = std::function<void(HttpResponse)>;
using SchemeHandler = std::function<void(const HttpRequest& request, SchemeResponder respond)>;

struct CustomScheme {
    std::string name;
    SchemeTraits traits;
    SchemeHandler handler;
};

// Evaluates a script in the web view's top frame; any thread, any time (it
// does nothing once the web view is gone).
using ScriptEvaluator = std::function<void(std::string script)>;

// A text that the page's top frame posted to the message port, with the URL
// of the document that posted it and a way to answer into that page.
using PostedMessageHandler =
    std::function<void(std::string_view text, const Url& frame_url, ScriptEvaluator evaluate)>;

// Everything a window and its web view are made from.
struct WebViewRequest {
    MainWindowSpec window_spec;
    WebViewHooks hooks;
    // Run at the start of every top-frame document, after the message port
    // script that the platform adds first.
    std::vector<std::string> initialization_scripts;
    std::vector<CustomScheme> schemes;
    PostedMessageHandler on_posted_message;
};

// A window's web view, as the shell holds it. It outlives the platform's own
// objects safely: once the window is gone every call does nothing.
class PlatformWebView {
public:
    virtual ~PlatformWebView() = default;

    // Any thread. Before the first page commit the script waits; after it the
    // script runs at once in the top frame.
    virtual void evaluate_script(std::string script) = 0;

    // Main thread.
    virtual void reload() = 0;

    // Main thread. Shows the platform's print dialog for the page, modal for
    // its window, with zero margins.
    virtual void print() = 0;
};

// The windowing system and web engine of one platform.
class Platform {
public:
    virtual ~Platform() = default;

    // Installs the application's menu bar.
    virtual std::expected<void, std::string> install_menu(const MenuBar& menu) = 0;

    // Main thread. Creates a window with its web view and starts loading the
    // window's URL. `on_destroyed` runs on the main thread once the window is gone.
    virtual std::expected<std::shared_ptr<PlatformWebView>, std::string>
    create_window(WebViewRequest request, std::function<void()> on_destroyed) = 0;

    // Runs the event loop on the main thread until quit() or the last window
    // closes; `on_ready` runs once, when the loop is ready. `on_quit_request`
    // runs on the main thread whenever the user or the system asks the
    // program to quit (the Quit item, a signal of `quit_signals`); it ends with
    // quit(). The platform quits in no other way.
    virtual void run(std::function<void()> on_ready, std::function<void()> on_quit_request) = 0;

    // Ends the event loop.
    virtual void quit() = 0;

    // Any thread. Queues `task` on the event loop, behind the events already
    // waiting there; it runs on the main thread.
    virtual void post(std::function<void()> task) = 0;
};

struct PlatformOptions {
    // Names the application towards the system and its website data folders.
    std::string identifier;
    // Every window's icon.
    WindowIcon window_icon;
    // The engine's mock camera and microphone instead of real devices (tests).
    bool mock_capture_devices = false;
    // Where a machine has no GPU, web views composite while their page moves
    // instead of never (Linux).
    bool composite_while_moving = false;
    // The host that the first window will load from, if known: the platform
    // may start its network work for it while the window is still to be made.
    std::string first_host = {};
};

using PlatformFactory =
    std::function<std::expected<std::unique_ptr<Platform>, std::string>(const PlatformOptions&)>;

// The platform this program is linked with; fails when the windowing system
// cannot be reached (no display, for example). Main thread.
std::expected<std::unique_ptr<Platform>, std::string> make_platform(const PlatformOptions& options);

} // namespace palvenor
