// SPDX-License-Identifier: MIT
#include "shell/cocoa/page_recovery.h"

#include "shell/cocoa/strings.h"
#include "shell/guarded.h"
#include "shell/macos/foundation_load_failure.h"
#include "shell/recovery/status_page.h"

#include <utility>

using palvenor::cocoa::PageRecovery;

namespace {

NSString* retry_handler_name() {
    return palvenor::cocoa::ns_string(palvenor::status_page_retry_handler);
}

// By its text: the exported symbol of WebKit's domain is deprecated.
NSString* const webkit_error_domain = @"WebKitErrorDomain";

palvenor::FoundationErrorDomain domain_of(NSError* error) {
    NSString* domain = [error domain];
    if ([domain isEqualToString:NSURLErrorDomain]) {
        return palvenor::FoundationErrorDomain::url_loading;
    }
    if ([domain isEqualToString:webkit_error_domain]) {
        return palvenor::FoundationErrorDomain::webkit;
    }
    return palvenor::FoundationErrorDomain::other;
}

NSURL* failing_url(NSError* error) {
    id url = [[error userInfo] objectForKey:NSURLErrorFailingURLErrorKey];
    if ([url isKindOfClass:[NSURL class]]) {
        return url;
    }
    id text = [[error userInfo] objectForKey:NSURLErrorFailingURLStringErrorKey];
    return [text isKindOfClass:[NSString class]] ? [NSURL URLWithString:text] : nil;
}

std::size_t index_of(palvenor::RecoveryWait wait) {
    return static_cast<std::size_t>(wait);
}

} // namespace

// The handler the status page's button posts to. Before macOS 11 a view has
// no script world of its own for it, so any page of the view could post
// here: the recovery counts a post only while the status page is shown.
@interface PalvenorRetryHandler : NSObject <WKScriptMessageHandler>
- (instancetype)initWithRecovery:(PageRecovery*)recovery;
// The recovery is gone: later posts reach nothing.
- (void)forgetRecovery;
@end

@implementation PalvenorRetryHandler {
    PageRecovery* _recovery;
}

- (instancetype)initWithRecovery:(PageRecovery*)recovery {
    if ((self = [super init])) {
        _recovery = recovery;
    }
    return self;
}

- (void)forgetRecovery {
    _recovery = nullptr;
}

- (void)userContentController:(WKUserContentController*)userContentController
      didReceiveScriptMessage:(WKScriptMessage*)message {
    (void)userContentController;
    palvenor::guarded("retry message", [&] {
        if (_recovery != nullptr && [[message frameInfo] isMainFrame]) {
            _recovery->retry_pressed();
        }
    });
}
@end

namespace palvenor::cocoa {

PageRecovery::PageRecovery(WKWebView* view, std::string service_host, std::string home_url)
    : PageRecoveryCore(std::move(service_host), std::move(home_url))
    , view_(view)
    , retry_handler_([[PalvenorRetryHandler alloc] initWithRecovery:this]) {
    [[[view_ configuration] userContentController] addScriptMessageHandler:retry_handler_
                                                                      name:retry_handler_name()];
}

PageRecovery::~PageRecovery() {
    cancel(RecoveryWait::show_status_page);
    cancel(RecoveryWait::reload);
    [retry_handler_ forgetRecovery];
    [[[view_ configuration] userContentController]
        removeScriptMessageHandlerForName:retry_handler_name()];
}

bool PageRecovery::is_status_page_action(WKNavigationAction* action) {
    if (status_action_url_ == nil || [action navigationType] != WKNavigationTypeOther ||
        ![[action targetFrame] isMainFrame] ||
        ![[[action request] URL] isEqual:status_action_url_]) {
        return false;
    }
    status_action_url_ = nil;
    return true;
}

void PageRecovery::navigation_committed(WKNavigation* navigation) {
    if (navigation == status_navigation_) {
        status_navigation_ = nil;
        status_action_url_ = nil;
    }
    load_committed();
}

void PageRecovery::navigation_failed(WKNavigation* navigation, NSError* error) {
    if (status_navigation_ != nil && navigation == status_navigation_) {
        status_navigation_ = nil;
        status_action_url_ = nil;
        status_page_failed();
        return;
    }
    if (NSURL* url = failing_url(error)) {
        // The network's state is not watched; a load without a route says so itself.
        load_failed(std_string([url absoluteString]),
                    load_failure_from_foundation(domain_of(error), static_cast<long>([error code])),
                    NetworkState::available);
    }
}

void PageRecovery::page_process_ended() {
    content_crashed(std::chrono::steady_clock::now());
}

void PageRecovery::load_status_html(const std::string& html, const std::string& failed_url) {
    NSURL* url = [NSURL URLWithString:ns_string(failed_url)];
    if (url == nil) {
        status_page_failed();
        return;
    }
    status_action_url_ = url;
    status_navigation_ = [view_ loadHTMLString:ns_string(html) baseURL:url];
}

void PageRecovery::run_in_status_page(const std::string& script) {
    [view_ evaluateJavaScript:ns_string(script) completionHandler:nil];
}

void PageRecovery::reload_view(CacheUse cache) {
    if (cache == CacheUse::bypass) {
        [view_ reloadFromOrigin];
    } else {
        [view_ reload];
    }
}

void PageRecovery::load_home_page(const std::string& home_url) {
    load_failed_page(home_url);
}

void PageRecovery::load_failed_page(const std::string& failed_url) {
    if (NSURL* url = [NSURL URLWithString:ns_string(failed_url)]) {
        [view_ loadRequest:[NSURLRequest requestWithURL:url]];
    }
}

void PageRecovery::schedule(RecoveryWait wait, std::chrono::milliseconds delay) {
    cancel(wait);
    const auto seconds = std::chrono::duration<double>(delay).count();
    NSTimer* timer = [NSTimer timerWithTimeInterval:seconds
                                            repeats:NO
                                              block:^(NSTimer* fired) {
                                                  (void)fired;
                                                  guarded("page recovery wait", [&] {
                                                      waits_[index_of(wait)] = nil;
                                                      wait_over(wait);
                                                  });
                                              }];
    [[NSRunLoop mainRunLoop] addTimer:timer forMode:NSRunLoopCommonModes];
    waits_[index_of(wait)] = timer;
}

void PageRecovery::cancel(RecoveryWait wait) {
    [std::exchange(waits_[index_of(wait)], nil) invalidate];
}

} // namespace palvenor::cocoa
