// SPDX-License-Identifier: MIT
#pragma once

#include "shell/recovery/page_recovery.h"

#import <WebKit/WebKit.h>

#include <array>
#include <string>

@class PalvenorRetryHandler;

namespace palvenor::cocoa {

// WebKit's part of the view's page recovery. The status page is loaded as
// HTML with the failed URL as its base; the network coming back is not
// watched: the timed retries find it. The view's host hands it what the
// navigation delegate hears of the top frame's loads. Main thread.
class PageRecovery final : public PageRecoveryCore {
public:
    PageRecovery(WKWebView* view, std::string service_host, std::string home_url);
    ~PageRecovery() override;

    // A top-frame load failed before its commit.
    void navigation_failed(NSError* error);
    // The view's page process ended.
    void page_process_ended();

private:
    // The waits, each a timer of the main run loop.
    void schedule(RecoveryWait wait, std::chrono::milliseconds delay) override;
    void cancel(RecoveryWait wait) override;
    // With the failed URL as the base.
    void load_status_html(const std::string& html, const std::string& failed_url) override;
    void run_in_status_page(const std::string& script) override;
    void reload_view() override;
    // A request of the failed URL: a reload would load the status page's HTML again.
    void load_failed_page(const std::string& failed_url) override;

    WKWebView* view_;
    PalvenorRetryHandler* retry_handler_;
    std::array<NSTimer*, 2> waits_{};
};

} // namespace palvenor::cocoa
