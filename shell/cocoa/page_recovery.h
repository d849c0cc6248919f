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

    // WebKit sends the status page's own load through the navigation policy,
    // as an action of the page to the failed URL: true for that action, which
    // is allowed without asking the navigation hook.
    bool is_status_page_action(WKNavigationAction* action);
    // `navigation` committed in the top frame.
    void navigation_committed(WKNavigation* navigation);
    // `navigation` failed before its commit.
    void navigation_failed(WKNavigation* navigation, NSError* error);
    // The view's page process ended.
    void page_process_ended();

private:
    // The waits, each a timer in the common run-loop modes, so that it also
    // fires while a menu or a panel is open.
    void schedule(RecoveryWait wait, std::chrono::milliseconds delay) override;
    void cancel(RecoveryWait wait) override;
    // With the failed URL as the base; the navigation it starts is kept.
    void load_status_html(const std::string& html, const std::string& failed_url) override;
    void run_in_status_page(const std::string& script) override;
    void reload_view(CacheUse cache) override;
    // A request of the home URL, as for a failed page.
    void load_home_page(const std::string& home_url) override;
    // A request of the failed URL: a reload would load the status page's HTML again.
    void load_failed_page(const std::string& failed_url) override;

    WKWebView* view_;
    PalvenorRetryHandler* retry_handler_;
    // The status page's load, from loadHTMLString:baseURL: until it commits
    // or fails, and its URL until its action has passed the policy.
    WKNavigation* status_navigation_ = nil;
    NSURL* status_action_url_ = nil;
    std::array<NSTimer*, 2> waits_{};
};

} // namespace palvenor::cocoa
