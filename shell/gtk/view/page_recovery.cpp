// SPDX-License-Identifier: MIT
#include "shell/gtk/view/page_recovery.h"

#include "shell/gtk/engine_errors.h"
#include "shell/guarded.h"
#include "shell/recovery/status_page.h"

#include <string_view>
#include <utility>

namespace palvenor::gtk {

namespace {

// The script world of the status page's button: pages cannot reach it.
constexpr const char* status_page_world = "palvenor-status-page";
constexpr const char* retry_handler = status_page_retry_handler.data();
// The signal is the one of the handler that the status page posts to.
static_assert(std::string_view(PageRecovery::retry_signal) == "script-message-received::retry" &&
              status_page_retry_handler == "retry");

// Indexes both waits_ and wait_sources_, so the enumerators must be 0 for show_status_page and 1
// for reload, the order in which wait_sources_ lists them.
std::size_t index_of(RecoveryWait wait) {
    return static_cast<std::size_t>(wait);
}

} // namespace

// The C callbacks, each handing its event to the recovery it was connected with.
struct PageRecoverySignals {
    static void network_changed(GNetworkMonitor* /*monitor*/, gboolean available,
                                gpointer recovery) {
        // Losing the network changes nothing here; only its return is passed on.
        if (available != FALSE) {
            guarded("network-changed",
                    [&] { static_cast<PageRecovery*>(recovery)->network_came_back(); });
        }
    }

    static gboolean wait_over(gpointer data) {
        // Points into the recovery's own wait_sources_, so the recovery must stay at its address
        // while a wait runs.
        const auto& source = *static_cast<PageRecovery::WaitSource*>(data);
        guarded("page recovery wait", [&] {
            // Cleared before the core is told, since it may schedule the same wait again. Cleared
            // afterwards, the new source's id would be lost, and cancel could no longer stop it.
            source.recovery->waits_[index_of(source.wait)] = 0;
            source.recovery->wait_over(source.wait);
        });
        return G_SOURCE_REMOVE;
    }
};

PageRecovery::PageRecovery(WebKitWebView* view, std::string service_host, std::string home_url)
    : PageRecoveryCore(std::move(service_host), std::move(home_url))
    , view_(view)
    , content_(retain(webkit_web_view_get_user_content_manager(view)))
    , network_(g_network_monitor_get_default()) {
    network_handler_ = g_signal_connect(network_, "network-changed",
                                        G_CALLBACK(PageRecoverySignals::network_changed), this);
    webkit_user_content_manager_register_script_message_handler_in_world(
        content_.get(), retry_handler, status_page_world);
}

PageRecovery::~PageRecovery() {
    // A source left running would call into a destroyed recovery through its WaitSource.
    cancel(RecoveryWait::show_status_page);
    cancel(RecoveryWait::reload);
    g_signal_handler_disconnect(network_, network_handler_);
    // Matches by data, so it also removes the button's handler, which the view's host connected
    // with this recovery as its data.
    g_signal_handlers_disconnect_by_data(content_.get(), this);
}

void PageRecovery::retry_pressed_signal(WebKitUserContentManager* /*content*/,
                                        WebKitJavascriptResult* /*result*/, gpointer recovery) {
    guarded(retry_signal, [&] { static_cast<PageRecovery*>(recovery)->retry_pressed(); });
}

bool PageRecovery::engine_load_failed(const char* failed_url, const GError* error) {
    // Without a URL or an error there is nothing to recover, and the false answer leaves the
    // failure to the engine.
    return failed_url != nullptr && error != nullptr &&
           top_frame_load_failed(failed_url, load_failure_of(error), network());
}

bool PageRecovery::engine_tls_failed(const char* failed_url) {
    if (failed_url == nullptr) {
        return false;
    }
    // The network is given as available without asking the monitor: a certificate can only be
    // rejected once a server has sent one.
    top_frame_load_failed(failed_url, LoadFailure::tls, NetworkState::available);
    // Handled either way: the certificate is never accepted.
    return true;
}

void PageRecovery::engine_content_crashed() {
    // The steady clock keeps the time between crashes right when the system's clock is set.
    content_crashed(std::chrono::steady_clock::now());
}

void PageRecovery::load_status_html(const std::string& html, const std::string& failed_url) {
    webkit_web_view_load_alternate_html(view_, html.c_str(), failed_url.c_str(), nullptr);
}

void PageRecovery::run_in_status_page(const std::string& script) {
    // No callback is given, so neither the script's result nor an error in it is reported.
    webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()),
                                        status_page_world, nullptr, nullptr, nullptr, nullptr);
}

void PageRecovery::reload_view(CacheUse cache) {
    if (cache == CacheUse::bypass) {
        webkit_web_view_reload_bypass_cache(view_);
    } else {
        webkit_web_view_reload(view_);
    }
}

void PageRecovery::load_home_page(const std::string& home_url) {
    webkit_web_view_load_uri(view_, home_url.c_str());
}

void PageRecovery::load_failed_page(const std::string& /*failed_url*/) {
    // Loads the failed URL only while the view stands at it; from any other page this would reload
    // that page instead.
    webkit_web_view_reload(view_);
}

void PageRecovery::schedule(RecoveryWait wait, std::chrono::milliseconds delay) {
    // Each wait has at most one source: scheduling it again drops the earlier one and starts its
    // delay afresh.
    cancel(wait);
    gpointer source = &wait_sources_[index_of(wait)];
    // A delay of 0 runs at the loop's next idle moment, and 250 after about 250 ms. The delay must
    // not be negative, as the cast to guint would turn -1 into a wait of weeks.
    waits_[index_of(wait)] = delay.count() == 0
                                 ? g_idle_add(PageRecoverySignals::wait_over, source)
                                 : g_timeout_add(static_cast<guint>(delay.count()),
                                                 PageRecoverySignals::wait_over, source);
}

void PageRecovery::cancel(RecoveryWait wait) {
    // The slot is zeroed as it is read, so cancelling a wait that is not running, or cancelling
    // twice, does nothing.
    if (const guint source = std::exchange(waits_[index_of(wait)], 0); source != 0) {
        g_source_remove(source);
    }
}

NetworkState PageRecovery::network() const {
    return g_network_monitor_get_network_available(network_) != FALSE ? NetworkState::available
                                                                      : NetworkState::unavailable;
}

} // namespace palvenor::gtk
