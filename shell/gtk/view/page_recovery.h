// SPDX-License-Identifier: MIT
#pragma once

#include "shell/gtk/gobject_ptr.h"
#include "shell/recovery/page_recovery.h"

#include <webkit2/webkit2.h>

#include <array>
#include <string>

namespace palvenor::gtk {

// The engine's part of the view's page recovery. The status page is the
// engine's alternate content for the URL that failed, so a reload of the
// view loads that URL again. The view's host hands it the view's load events
// and connects the status page's button to retry_pressed_signal; it listens
// itself to the network monitor.
class PageRecovery final : public PageRecoveryCore {
public:
    PageRecovery(WebKitWebView* view, std::string service_host, std::string home_url);
    ~PageRecovery() override;

    // The answers to "load-failed" and "load-failed-with-tls-errors": true
    // when the failure is handled and the engine shows no error page of its own.
    bool engine_load_failed(const char* failed_url, const GError* error);
    bool engine_tls_failed(const char* failed_url);
    // The view's page process ended.
    void engine_content_crashed();
    // The content manager's signal of the status page's button, registered by
    // this recovery in the status page's own world, and its handler, with this
    // recovery as its data (disconnected when the recovery goes).
    static constexpr const char* retry_signal = "script-message-received::retry";
    static void retry_pressed_signal(WebKitUserContentManager* content,
                                     WebKitJavascriptResult* result, gpointer recovery);

private:
    friend struct PageRecoverySignals;

    // What the event source of a wait is given: this recovery and which wait it is.
    struct WaitSource {
        PageRecovery* recovery;
        RecoveryWait wait;
    };

    // As the engine's alternate content for the failed URL.
    void load_status_html(const std::string& html, const std::string& failed_url) override;
    // In the status page's own script world, which pages cannot reach.
    void run_in_status_page(const std::string& script) override;
    void reload_view(CacheUse cache) override;
    void load_home_page(const std::string& home_url) override;
    // A reload of the view: the status page stands at the failed URL.
    void load_failed_page(const std::string& failed_url) override;
    // The waits, each an event source: idle for no delay, else a timeout.
    void schedule(RecoveryWait wait, std::chrono::milliseconds delay) override;
    void cancel(RecoveryWait wait) override;
    // As the system's network monitor says.
    NetworkState network() const;

    WebKitWebView* view_;
    GObjectPtr<WebKitUserContentManager> content_;
    GNetworkMonitor* network_;
    gulong network_handler_ = 0;
    // The event source of each wait; 0 while it does not run.
    std::array<guint, 2> waits_{};
    std::array<WaitSource, 2> wait_sources_{
        {{this, RecoveryWait::show_status_page}, {this, RecoveryWait::reload}}};
};

} // namespace palvenor::gtk
