// SPDX-License-Identifier: MIT
#pragma once

#include "base/state_store.h"
#include "bridge/bridge_host.h"
#include "bridge/channels/channels.h"
#include "bridge/commands/events.h"
#include "bridge/web_view_labels.h"
#include "context/generated_context.h"
#include "shell/extension_registry.h"
#include "shell/platform.h"
#include "shell/window/main_window_spec.h"

#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

namespace palvenor {

class Application;

// Called once when the event loop is ready; an error ends the application.
using SetupHook = std::function<std::expected<void, std::string>(Application&)>;

// The running application: it owns the generated context, the extensions and
// the windows for the life of the process. Made by AppBuilder.
class Application {
    // Only the builder makes applications.
    class BuilderKey {
        friend class AppBuilder;
        BuilderKey() = default;
    };

public:
    Application(BuilderKey key, GeneratedContext context, std::unique_ptr<Platform> platform,
                std::string bridge_key, std::string transport_script, SetupHook setup_hook);
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    const AppIdentity& identity() const { return context_.identity(); }
    const AppSettings& settings() const { return context_.settings(); }
    const AssetTable& assets() const { return context_.assets(); }
    const WindowIcon& window_icon() const { return context_.window_icon(); }
    const AccessList& access_list() const { return context_.access_list(); }
    StateStore& state() { return state_; }

    // Main thread. Creates a window and its web view from `window_spec` and starts
    // loading its URL. The window keeps running until it is closed; when the
    // last one is gone the event loop ends.
    std::expected<void, std::string> create_window(MainWindowSpec window_spec);

    // Runs the event loop on the main thread; the set-up hook runs once when it
    // is ready, and its failure ends the process. Returns when the loop ends.
    void run();

    // Main thread. Quits as the Quit item does, and as every other way the
    // program is asked to end (a quit signal, the last window's end): ends
    // the event loop, after which the process ends with status 0.
    void quit();

private:
    friend class AppBuilder;

    struct Window {
        WebViewLabels labels;
        std::shared_ptr<PlatformWebView> web_view;
    };

    WebViewRequest web_view_request(MainWindowSpec window_spec, const WebViewLabels& labels);
    WebViewHooks main_window_hooks(const MainWindowSpec& window_spec, const WebViewLabels& labels);
    std::vector<CustomScheme> custom_schemes(const WebViewLabels& labels);
    std::vector<std::string> page_scripts(const WebViewLabels& labels) const;

    // The window whose web view has this label, or nullptr.
    const Window* window_of(std::string_view web_view_label) const;
    bool has_web_view(std::string_view web_view_label) const;
    void print_web_view(std::string_view web_view_label);
    void emit_window_event(const std::string& window_label, std::string_view event,
                           const nlohmann::json& payload);
    void window_destroyed(const std::string& window_label);

    GeneratedContext context_;
    StateStore state_;
    // Before the extensions: the channel extension holds a reference to it.
    ChannelStore channels_;
    // Which pages listen to which events; no page can register, so it stays empty.
    EventListeners event_listeners_;
    ExtensionRegistry extensions_;
    std::unique_ptr<Platform> platform_;
    std::string transport_script_;
    BridgeHost bridge_;
    SetupHook setup_hook_;
    // By window label; touched on the main thread only.
    std::map<std::string, Window, std::less<>> windows_;
    std::thread::id main_thread_;
};

} // namespace palvenor
