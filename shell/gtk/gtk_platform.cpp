// SPDX-License-Identifier: MIT
// The Linux platform: a GtkApplication runs the event loop, and each window
// holds one WebKitGTK web view.

#include "shell/gtk/gobject_ptr.h"
#include "shell/gtk/requests/downloads.h"
#include "shell/gtk/view/compositing_policy.h"
#include "shell/gtk/web_context.h"
#include "shell/gtk/web_view.h"
#include "shell/gtk/window/menu_bar.h"
#include "shell/guarded.h"
#include "shell/linux/display_failure.h"
#include "shell/linux/held_quit_signals.h"
#include "shell/linux/sandbox_check.h"
#include "shell/main_thread.h"
#include "shell/platform.h"
#include "shell/quit_signals.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace palvenor::gtk {

namespace {

// The window icon over the compiled-in pixels, which outlive the process's
// every window; nothing is copied.
GObjectPtr<GdkPixbuf> window_icon_pixbuf(const WindowIcon& icon) {
    if (icon.width == 0 || icon.height == 0 ||
        icon.rgba.size() < std::size_t{icon.width} * icon.height * 4) {
        return nullptr;
    }
    return adopt(gdk_pixbuf_new_from_data(
        icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon.width),
        static_cast<int>(icon.height), static_cast<int>(icon.width * 4), nullptr, nullptr));
}

class GtkPlatform final : public Platform {
public:
    GtkPlatform(GObjectPtr<GtkApplication> app, PlatformOptions options,
                HardwareAcceleration acceleration, std::unique_ptr<SandboxCheck> sandbox_check)
        : app_(std::move(app))
        , options_(std::move(options))
        , acceleration_(acceleration)
        , sandbox_check_(std::move(sandbox_check))
        , quit_signals_([this] { request_quit(); }) {
        // The watch is there: a quit signal that came while the platform was
        // made, or comes from now on, quits once the loop runs.
        release_quit_signals();
        start_network_work();
    }

    std::expected<void, std::string> install_menu(const MenuBar& menu) override {
        // A second launch only asks the running one to show its window.
        if (g_application_get_is_remote(G_APPLICATION(app_.get()))) {
            return {};
        }
        return install_menu_bar(app_.get(), menu, [this] { request_quit(); });
    }

    std::expected<std::shared_ptr<PlatformWebView>, std::string>
    create_window(WebViewRequest request, std::function<void()> on_destroyed) override {
        if (auto sandbox = require_sandbox(); !sandbox) {
            return std::unexpected(sandbox.error());
        }
        auto& context = context_for(request.window_spec.incognito ? WebsiteDataStorage::ephemeral
                                                                  : WebsiteDataStorage::persistent);
        for (const auto& scheme : request.schemes) {
            context.add_scheme(scheme);
        }
        auto slot = std::make_shared<std::weak_ptr<WebViewHost>>();
        auto host = WebViewHost::create(
            app_.get(), context, std::move(request),
            [this, slot, on_destroyed = std::move(on_destroyed)] {
                std::erase_if(hosts_, [&](const auto& host) { return host == slot->lock(); });
                on_destroyed();
            });
        *slot = host;
        hosts_.push_back(host);
        return host;
    }

    void run(std::function<void()> on_ready, std::function<void()> on_quit_request) override {
        on_ready_ = std::move(on_ready);
        on_quit_request_ = std::move(on_quit_request);
        g_signal_connect(app_.get(), "activate", G_CALLBACK(activated), this);
        g_application_run(G_APPLICATION(app_.get()), 0, nullptr);
        // However the program quits, no download is left half-written, and
        // no sandbox probe is left running.
        abandon_downloads();
        sandbox_check_.reset();
    }

    void quit() override { g_application_quit(G_APPLICATION(app_.get())); }

    void post(std::function<void()> task) override { post_to_main_loop(std::move(task)); }

private:
    static void activated(GApplication* /*app*/, gpointer data) {
        guarded("activate", [&] { static_cast<GtkPlatform*>(data)->activate(); });
    }

    // The engine aborts the program when its sandbox cannot start a page
    // process; before the first web view asks for one, the check that ran
    // while the platform was made fails the web view's creation with the
    // reason.
    std::expected<void, std::string> require_sandbox() {
        if (!sandbox_check_) {
            return {};
        }
        if (const auto& verdict = sandbox_check_->verdict(); !verdict) {
            return std::unexpected(verdict.error());
        }
        sandbox_check_.reset();
        return {};
    }

    // The loop runs while the check still waits for bubblewrap, which may
    // take up to its limit, so that a quit signal meanwhile ends the program
    // at once; the application is held so that the loop does not end for
    // want of a window.
    void await_sandbox_check() {
        awaiting_sandbox_check_ = true;
        g_application_hold(G_APPLICATION(app_.get()));
        sandbox_check_->when_done([this] {
            post_to_main_loop([this] {
                awaiting_sandbox_check_ = false;
                std::exchange(on_ready_, nullptr)();
                g_application_release(G_APPLICATION(app_.get()));
            });
        });
    }

    // The user or the system asks to quit, which only the running loop hears.
    void request_quit() {
        if (on_quit_request_) {
            on_quit_request_();
        }
    }

    // The first activation is the loop's "ready", once the sandbox check has
    // its verdict (see await_sandbox_check); a later one comes from a second
    // launch and brings the running window to the front.
    void activate() {
        if (awaiting_sandbox_check_) {
            return;
        }
        if (on_ready_) {
            if (sandbox_check_) {
                await_sandbox_check();
                return;
            }
            std::exchange(on_ready_, nullptr)();
            return;
        }
        if (GList* windows = gtk_application_get_windows(app_.get())) {
            gtk_window_present(GTK_WINDOW(windows->data));
        }
    }

    // The first instance makes its persistent web context now, which starts the
    // engine's network process, and has it resolve the first window's host: both
    // overlap with the menu and the window being made instead of delaying the
    // first request. A second launch only hands over to the first.
    void start_network_work() {
        if (options_.first_host.empty() || g_application_get_is_remote(G_APPLICATION(app_.get()))) {
            return;
        }
        webkit_web_context_prefetch_dns(context_for(WebsiteDataStorage::persistent).get(),
                                        options_.first_host.c_str());
    }

    WebContext& context_for(WebsiteDataStorage storage) {
        auto& context = storage == WebsiteDataStorage::persistent ? persistent_ : ephemeral_;
        if (!context) {
            context = std::make_unique<WebContext>(storage, options_.identifier,
                                                   options_.mock_capture_devices, acceleration_);
        }
        return *context;
    }

    GObjectPtr<GtkApplication> app_;
    PlatformOptions options_;
    HardwareAcceleration acceleration_;
    std::unique_ptr<SandboxCheck> sandbox_check_;
    bool awaiting_sandbox_check_ = false;
    const QuitSignalWatch quit_signals_;
    std::function<void()> on_ready_;
    std::function<void()> on_quit_request_;
    std::unique_ptr<WebContext> persistent_;
    std::unique_ptr<WebContext> ephemeral_;
    std::vector<std::shared_ptr<WebViewHost>> hosts_;
};

} // namespace

} // namespace palvenor::gtk

namespace palvenor {

std::expected<std::unique_ptr<Platform>, std::string>
make_platform(const PlatformOptions& options) {
    // First, while no other thread runs: it may set the engine's environment.
    const auto acceleration = gtk::suit_compositing_to_machine(
        options.composite_while_moving ? HardwareAcceleration::while_moving
                                       : HardwareAcceleration::never);
    // Until the platform watches them, a quit signal waits instead of ending
    // the process; the threads started meanwhile never take one.
    hold_quit_signals();
    // Runs while GTK starts and the menu is made (see await_sandbox_check).
    auto sandbox_check = engine_runs_bubblewrap() ? std::make_unique<SandboxCheck>() : nullptr;
    // Names the windows' class after the application, as its desktop file expects.
    g_set_prgname(options.identifier.c_str());
    if (!gtk_init_check(nullptr, nullptr)) {
        auto variable = [](const char* name) {
            const char* value = g_getenv(name);
            return std::string(value != nullptr ? value : "");
        };
        return std::unexpected(
            no_display_description({.backends = variable("GDK_BACKEND"),
                                    .wayland_display = variable("WAYLAND_DISPLAY"),
                                    .x11_display = variable("DISPLAY")}));
    }
    auto app =
        gtk::adopt(gtk_application_new(options.identifier.c_str(), G_APPLICATION_DEFAULT_FLAGS));
    GError* raw_error = nullptr;
    if (!g_application_register(G_APPLICATION(app.get()), nullptr, &raw_error)) {
        const gtk::GErrorPtr error(raw_error);
        return std::unexpected(std::string("cannot register the application: ") + error->message);
    }
    if (auto icon = gtk::window_icon_pixbuf(options.window_icon)) {
        gtk_window_set_default_icon(icon.get());
    }
    return std::make_unique<gtk::GtkPlatform>(std::move(app), options, acceleration,
                                              std::move(sandbox_check));
}

} // namespace palvenor
