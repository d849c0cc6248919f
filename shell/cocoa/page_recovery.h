// SPDX-License-Identifier: MIT
#pragma once

#include "shell/recovery/load_recovery.h"

#import <WebKit/WebKit.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace palvenor::cocoa {

// Stands the program's own status page in for a service page that failed to
// load (offline, unreachable, not secure) or whose process keeps crashing,
// and tries the failed page again: by itself with a growing delay, and at
// once through the page's "Try again" button or a reload of the view. The
// status page is loaded as HTML with the failed URL as its base. The network
// coming back is not watched: the timed retries find it. Main thread.
class PageRecovery : public std::enable_shared_from_this<PageRecovery> {
    struct PrivateTag {};

public:
    static std::shared_ptr<PageRecovery> create(WKWebView* view, PageRecoveryOptions options);
    PageRecovery(PrivateTag tag, WKWebView* view, PageRecoveryOptions options);
    PageRecovery(const PageRecovery&) = delete;
    PageRecovery& operator=(const PageRecovery&) = delete;
    ~PageRecovery();

    // What the navigation delegate hears of the top frame's loads.
    void load_started();
    void load_committed();
    void load_finished();
    // A load failed before it was committed.
    void load_failed(NSError* error);
    // The view's page process ended: reload now or later, or stop.
    void content_crashed();
    // A reload of the view while the status page is shown loads the failed
    // page again; false when no status page is shown.
    bool reload_failed_page();
    // The status page's button was clicked.
    void retry_pressed();

private:
    void retry();
    void show_later(StatusPage page, NSURL* url);
    void show(StatusPage page, NSURL* url);
    void reload_after(std::chrono::milliseconds delay, std::function<void()> reload);
    void cancel_pending_reload();

    WKWebView* view_;
    PageRecoveryOptions options_;
    StatusPageState status_;
    // The page that the status page stands in for.
    NSURL* failed_url_ = nil;
    // Counts the status pages asked for: only the newest one is shown.
    unsigned show_generation_ = 0;
    NSTimer* reload_timer_ = nil;
};

} // namespace palvenor::cocoa
