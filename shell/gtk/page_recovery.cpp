// SPDX-License-Identifier: MIT
#include "shell/gtk/page_recovery.h"

#include "shell/gtk/engine_errors.h"
#include "shell/gtk/gobject_ptr.h"
#include "shell/guarded.h"
#include "shell/recovery/status_page.h"

#include <utility>

namespace palvenor::gtk {

namespace {

// The script world of the status page's button: pages cannot reach it.
constexpr const char* status_page_world = "palvenor-status-page";
// GLib and WebKit read this as a C string, so status_page_retry_handler has to end in a NUL.
constexpr const char* retry_handler = status_page_retry_handler.data();

} // namespace

// The C signal handlers, each handing its signal to the recovery it was connected with.
struct PageRecoverySignals {
    // TRUE ends the emission, so the engine's default handler does not put its own error page over
    // the status page that load_failed() has queued. FALSE lets that handler go on.
    static gboolean load_failed(WebKitWebView* /*view*/, WebKitLoadEvent /*event*/,
                                const char* failed_url, GError* error, gpointer recovery) {
        bool handled = false;
        guarded("load-failed", [&] {
            handled = static_cast<PageRecovery*>(recovery)->load_failed(failed_url, error);
        });
        return handled ? TRUE : FALSE;
    }

    // The engine emits this signal before "load-failed". FALSE makes it report the same failure
    // there too, while TRUE ends the matter here.
    static gboolean load_failed_with_tls_errors(WebKitWebView* /*view*/, const char* failed_url,
                                                GTlsCertificate* /*certificate*/,
                                                GTlsCertificateFlags /*errors*/,
                                                gpointer recovery) {
        bool handled = false;
        guarded("load-failed-with-tls-errors", [&] {
            handled = static_cast<PageRecovery*>(recovery)->load_failed_insecurely(failed_url);
        });
        return handled ? TRUE : FALSE;
    }

    static void load_changed(WebKitWebView* /*view*/, WebKitLoadEvent event, gpointer recovery) {
        guarded("load-changed", [&] { static_cast<PageRecovery*>(recovery)->load_changed(event); });
    }

    static void network_changed(GNetworkMonitor* /*monitor*/, gboolean available,
                                gpointer recovery) {
        guarded("network-changed",
                [&] { static_cast<PageRecovery*>(recovery)->network_changed(available != FALSE); });
    }

    static void retry_pressed(WebKitUserContentManager* /*content*/,
                              WebKitJavascriptResult* /*result*/, gpointer recovery) {
        guarded("script-message-received::retry",
                [&] { static_cast<PageRecovery*>(recovery)->retry_pressed(); });
    }

    static gboolean key_pressed(GtkWidget* view, GdkEventKey* event, gpointer recovery) {
        if (!static_cast<PageRecovery*>(recovery)->page_process_gone_) {
            return FALSE;
        }
        // Without a page process the view would swallow every key: no page
        // can handle it, so it goes to the window's own keys (Quit among them).
        guarded("key-press-event", [&] {
            GtkWidget* window = gtk_widget_get_toplevel(view);
            // gtk_widget_get_toplevel() returns the topmost ancestor even when the view sits in no
            // window, so the type is checked before the cast.
            if (GTK_IS_WINDOW(window)) {
                gtk_window_activate_key(GTK_WINDOW(window), event);
            }
        });
        // TRUE even when no shortcut matched: FALSE would pass the key on to the view's own
        // handler, which runs after this one.
        return TRUE;
    }

    static gboolean reload_due(gpointer recovery) {
        guarded("reload timer", [&] {
            auto* self = static_cast<PageRecovery*>(recovery);
            // This source ends with the current call, so its id is forgotten before the callback
            // runs. The callback may arm a new timer, whose id must not be overwritten afterwards.
            self->reload_timer_ = 0;
            // Moved out before the call: retry() empties pending_reload_ through
            // cancel_pending_reload(), which would otherwise destroy the function while it is
            // running.
            std::exchange(self->pending_reload_, nullptr)();
        });
        return G_SOURCE_REMOVE;
    }

    static gboolean show_due(gpointer recovery) {
        guarded("status page", [&] {
            auto* self = static_cast<PageRecovery*>(recovery);
            self->show_idle_ = 0;
            // Taken even if no page turns out to be due, so that no URL is left over for a later
            // request.
            const std::string url = std::exchange(self->pending_url_, {});
            if (const auto page = self->status_.show_due()) {
                self->show(*page, url);
            }
        });
        return G_SOURCE_REMOVE;
    }
};

PageRecovery::PageRecovery(WebKitWebView* view, PageRecoveryOptions options)
    : view_(view)
    , options_(std::move(options))
    , network_(g_network_monitor_get_default())
    , content_(webkit_web_view_get_user_content_manager(view)) {
    g_signal_connect(view_, "load-failed", G_CALLBACK(PageRecoverySignals::load_failed), this);
    g_signal_connect(view_, "load-failed-with-tls-errors",
                     G_CALLBACK(PageRecoverySignals::load_failed_with_tls_errors), this);
    g_signal_connect(view_, "load-changed", G_CALLBACK(PageRecoverySignals::load_changed), this);
    g_signal_connect(view_, "key-press-event", G_CALLBACK(PageRecoverySignals::key_pressed), this);
    // The default monitor is shared by the whole process and can outlive this object, so the
    // handler's id is kept for the destructor.
    network_handler_ = g_signal_connect(network_, "network-changed",
                                        G_CALLBACK(PageRecoverySignals::network_changed), this);
    // The destructor still disconnects from the content manager, so a reference of our own keeps
    // it alive until then.
    g_object_ref(content_);
    const std::string message_signal = std::string("script-message-received::") + retry_handler;
    // Connected before the handler is registered, so that no message can arrive without a
    // listener. The signal's detail must be the registered name.
    g_signal_connect(content_, message_signal.c_str(),
                     G_CALLBACK(PageRecoverySignals::retry_pressed), this);
    webkit_user_content_manager_register_script_message_handler_in_world(content_, retry_handler,
                                                                         status_page_world);
}

PageRecovery::~PageRecovery() {
    // Both waiting sources carry this as their data and would call into a destroyed object if they
    // stayed in the main loop.
    cancel_pending_reload();
    cancel_pending_show();
    g_signal_handler_disconnect(network_, network_handler_);
    // Disconnecting comes before the unref, which may drop the last reference.
    g_signal_handlers_disconnect_by_data(content_, this);
    g_object_unref(content_);
}

void PageRecovery::content_crashed() {
    page_process_gone_ = true;
    // A retry armed before the crash must not fire as well; what follows is decided by the crash
    // response alone.
    cancel_pending_reload();
    const auto response = status_.content_crashed(std::chrono::steady_clock::now());
    if (response.action == CrashResponse::Action::show_stopped_page) {
        // A view that has loaded nothing yet has no URI. The home page then takes the place of the
        // failed one, so that a retry has something to load.
        const char* uri = webkit_web_view_get_uri(view_);
        show_later(StatusPage::stopped, uri != nullptr && *uri != '\0' ? uri : options_.home_url);
    } else if (response.action == CrashResponse::Action::reload) {
        // The function is copied into the timer, so options_ still has it for the next crash. Any
        // action other than these two leaves the view as it is.
        reload_after(response.delay, options_.reload_after_crash);
    }
}

void PageRecovery::retry() {
    cancel_pending_reload();
    webkit_web_view_reload(view_);
}

bool PageRecovery::load_failed(const char* failed_url, const GError* error) {
    // FALSE here leaves the failure to the engine, as it does below when no status page fits.
    if (status_.loading() || failed_url == nullptr || error == nullptr) {
        return false;
    }
    const auto network = g_network_monitor_get_network_available(network_)
                             ? NetworkState::available
                             : NetworkState::unavailable;
    const auto page = status_page_for_failed_load(failed_url, options_.service_host,
                                                  load_failure_of(error), network);
    if (!page) {
        return false;
    }
    show_later(*page, failed_url);
    return true;
}

bool PageRecovery::load_failed_insecurely(const char* failed_url) {
    if (failed_url == nullptr) {
        return false;
    }
    // Handled either way: the certificate is never accepted.
    if (const auto page = status_page_for_failed_load(failed_url, options_.service_host,
                                                      LoadFailure::tls, NetworkState::available)) {
        show_later(*page, failed_url);
    }
    return true;
}

void PageRecovery::load_changed(WebKitLoadEvent event) {
    switch (event) {
    case WEBKIT_LOAD_STARTED:
        // A load starts a new page process if the last one is gone.
        page_process_gone_ = false;
        // A load of its own (a reload, a link) replaces any retry still waiting.
        cancel_pending_reload();
        return;
    case WEBKIT_LOAD_REDIRECTED:
        return;
    case WEBKIT_LOAD_COMMITTED:
        // The wait is armed at commit and not when the page is requested, because the status
        // page's own load also passes through WEBKIT_LOAD_STARTED, which cancels a waiting reload.
        if (const auto retry_delay = status_.committed()) {
            reload_after(*retry_delay, [this] { retry(); });
        }
        return;
    case WEBKIT_LOAD_FINISHED:
        // The script needs the finished document, since it looks for the button there. Other pages
        // get no script.
        if (status_.shown()) {
            wire_button();
        }
        return;
    }
}

void PageRecovery::network_changed(bool available) {
    const auto shown = status_.shown();
    // The monitor also signals changes that leave the network available, so this can retry without
    // an outage before it. retry() drops the timed attempt, so the two do not both load.
    if (available && shown && retries_by_itself(*shown)) {
        retry();
    }
}

void PageRecovery::retry_pressed() {
    // Only the status page's own world can post here, and only while it is shown.
    if (status_.shown()) {
        retry();
    }
}

// The engine cannot start another load from inside its failure signal, so
// the page follows from the event loop.
void PageRecovery::show_later(StatusPage page, std::string url) {
    // Must come first: it also tells status_ that the show is cancelled and clears pending_url_,
    // which would undo the two lines below. It leaves at most one page waiting, the latest.
    cancel_pending_show();
    status_.show_requested(page);
    pending_url_ = std::move(url);
    show_idle_ = g_idle_add(PageRecoverySignals::show_due, this);
}

void PageRecovery::show(StatusPage page, const std::string& url) {
    // The URL passed here becomes the view's URI, which is what makes the plain reload in retry()
    // fetch the failed page.
    webkit_web_view_load_alternate_html(view_, status_page_html(page).c_str(), url.c_str(),
                                        nullptr);
}

void PageRecovery::wire_button() {
    // Run in the status page's own world, so that only it can post to the handler.
    const std::string script = status_page_button_script();
    webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()),
                                        status_page_world, nullptr, nullptr, nullptr, nullptr);
}

void PageRecovery::reload_after(std::chrono::milliseconds delay, std::function<void()> reload) {
    // Keeps a single timer, and has to precede the assignment because it empties pending_reload_.
    // Even a delay of 0 ms runs from the main loop, not inside this call.
    cancel_pending_reload();
    pending_reload_ = std::move(reload);
    reload_timer_ =
        g_timeout_add(static_cast<guint>(delay.count()), PageRecoverySignals::reload_due, this);
}

void PageRecovery::cancel_pending_reload() {
    // Zero means that no source is waiting. The id is reset along with the removal, as GLib
    // complains about removing a source that no longer exists.
    if (reload_timer_ != 0) {
        g_source_remove(std::exchange(reload_timer_, 0));
    }
    pending_reload_ = nullptr;
}

void PageRecovery::cancel_pending_show() {
    if (show_idle_ != 0) {
        g_source_remove(std::exchange(show_idle_, 0));
    }
    status_.show_cancelled();
    pending_url_.clear();
}

PageRecovery* recover_failed_pages(WebKitWebView* view, PageRecoveryOptions options) {
    // The view's object owns the recovery from here on; callers get a borrowed pointer and must
    // not delete it.
    return tie_to_object(view, std::make_unique<PageRecovery>(view, std::move(options)));
}

} // namespace palvenor::gtk
