// SPDX-License-Identifier: MIT
#pragma once

#include "shell/recovery/load_recovery.h"

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

namespace palvenor::gtk {

// Stands the program's own status page in for a service page that failed to
// load (offline, unreachable, not secure) or whose process keeps crashing,
// and tries the failed page again: by itself with a growing delay, when the
// network comes back, and at once through the page's "Try again" button.
//
// The status page is shown as the engine's alternate content for the URL
// that failed, so a plain reload of the view (F5, Control-R, the menu's
// Reload) also loads that URL again, never the home page.
class PageRecovery {
public:
    PageRecovery(WebKitWebView* view, PageRecoveryOptions options);
    PageRecovery(const PageRecovery&) = delete;
    PageRecovery& operator=(const PageRecovery&) = delete;
    ~PageRecovery();

    // The view's page process ended: reload now or later, or stop.
    void content_crashed();

private:
    friend struct PageRecoverySignals;

    // Loads the page that failed again, now.
    void retry();

    bool load_failed(const char* failed_url, const GError* error);
    bool load_failed_insecurely(const char* failed_url);
    void load_changed(WebKitLoadEvent event);
    void network_changed(bool available);
    void retry_pressed();

    void show_later(StatusPage page, std::string url);
    void show(StatusPage page, const std::string& url);
    void wire_button();
    void reload_after(std::chrono::milliseconds delay, std::function<void()> reload);
    void cancel_pending_reload();
    void cancel_pending_show();

    WebKitWebView* view_;
    PageRecoveryOptions options_;
    GNetworkMonitor* network_;
    gulong network_handler_ = 0;
    WebKitUserContentManager* content_;

    StatusPageState status_;
    // From a crash until the next load starts a new page process.
    bool page_process_gone_ = false;

    std::function<void()> pending_reload_;
    guint reload_timer_ = 0;
    // The URL that the waiting status page stands in for.
    std::string pending_url_;
    guint show_idle_ = 0;
};

// Gives `view` its page recovery, which lives as long as the view.
PageRecovery* recover_failed_pages(WebKitWebView* view, PageRecoveryOptions options);

} // namespace palvenor::gtk
