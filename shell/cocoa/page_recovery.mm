// SPDX-License-Identifier: MIT
#include "shell/cocoa/page_recovery.h"

#include "shell/cocoa/strings.h"
#include "shell/guarded.h"
#include "shell/macos/foundation_load_failure.h"
#include "shell/main_thread.h"
#include "shell/recovery/status_page.h"

#include <utility>

using palvenor::cocoa::PageRecovery;

namespace {

NSString* retry_handler_name() {
    return palvenor::cocoa::ns_string(palvenor::status_page_retry_handler);
}

palvenor::FoundationErrorDomain domain_of(NSError* error) {
    NSString* domain = [error domain];
    if ([domain isEqualToString:NSURLErrorDomain]) {
        return palvenor::FoundationErrorDomain::url_loading;
    }
    if ([domain isEqualToString:WebKitErrorDomain]) {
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

} // namespace

// The handler the status page's button posts to. Before macOS 11 a view has
// no script world of its own for it, so any page of the view could post
// here: a post counts only while the status page is shown.
@interface PalvenorRetryHandler : NSObject <WKScriptMessageHandler>
- (instancetype)initWithRecovery:(std::weak_ptr<PageRecovery>)recovery;
@end

@implementation PalvenorRetryHandler {
    std::weak_ptr<PageRecovery> _recovery;
}

- (instancetype)initWithRecovery:(std::weak_ptr<PageRecovery>)recovery {
    if ((self = [super init])) {
        _recovery = std::move(recovery);
    }
    return self;
}

- (void)userContentController:(WKUserContentController*)userContentController
      didReceiveScriptMessage:(WKScriptMessage*)message {
    (void)userContentController;
    palvenor::guarded("retry message", [&] {
        const auto recovery = _recovery.lock();
        if (recovery && [[message frameInfo] isMainFrame]) {
            recovery->retry_pressed();
        }
    });
}
@end

namespace palvenor::cocoa {

std::shared_ptr<PageRecovery> PageRecovery::create(WKWebView* view, PageRecoveryOptions options) {
    auto recovery = std::make_shared<PageRecovery>(PrivateTag{}, view, std::move(options));
    [[[view configuration] userContentController]
        addScriptMessageHandler:[[PalvenorRetryHandler alloc] initWithRecovery:recovery]
                           name:retry_handler_name()];
    return recovery;
}

PageRecovery::PageRecovery(PrivateTag /*tag*/, WKWebView* view, PageRecoveryOptions options)
    : view_(view)
    , options_(std::move(options)) {}

PageRecovery::~PageRecovery() {
    cancel_pending_reload();
    [[[view_ configuration] userContentController]
        removeScriptMessageHandlerForName:retry_handler_name()];
}

void PageRecovery::load_started() {
    // A load of its own (a reload, a link) replaces any retry still waiting.
    cancel_pending_reload();
}

void PageRecovery::load_committed() {
    if (const auto retry_delay = status_.committed()) {
        reload_after(*retry_delay, [this] { retry(); });
    }
}

void PageRecovery::load_finished() {
    if (status_.shown()) {
        [view_ evaluateJavaScript:ns_string(status_page_button_script()) completionHandler:nil];
    }
}

void PageRecovery::load_failed(NSError* error) {
    NSURL* url = failing_url(error);
    if (status_.loading() || url == nil) {
        return;
    }
    // The network's state is not watched; a load without a route says so itself.
    const auto page = status_page_for_failed_load(
        std_string([url absoluteString]), options_.service_host,
        load_failure_from_foundation(domain_of(error), static_cast<long>([error code])),
        NetworkState::available);
    if (page) {
        show_later(*page, url);
    }
}

void PageRecovery::content_crashed() {
    cancel_pending_reload();
    const auto response = status_.content_crashed(std::chrono::steady_clock::now());
    if (response.action == CrashResponse::Action::show_stopped_page) {
        NSURL* url = [view_ URL];
        show_later(StatusPage::stopped,
                   url != nil ? url : [NSURL URLWithString:ns_string(options_.home_url)]);
    } else if (response.action == CrashResponse::Action::reload) {
        reload_after(response.delay, options_.reload_after_crash);
    }
}

bool PageRecovery::reload_failed_page() {
    if (!status_.shown()) {
        return false;
    }
    retry();
    return true;
}

void PageRecovery::retry_pressed() {
    if (status_.shown()) {
        retry();
    }
}

void PageRecovery::retry() {
    cancel_pending_reload();
    if (failed_url_ != nil) {
        [view_ loadRequest:[NSURLRequest requestWithURL:failed_url_]];
    }
}

// The page follows from the run loop, not from inside WebKit's failure callback.
void PageRecovery::show_later(StatusPage page, NSURL* url) {
    if (url == nil) {
        return;
    }
    status_.show_requested(page);
    const unsigned generation = ++show_generation_;
    post_to_main_loop([weak = weak_from_this(), generation, url] {
        const auto self = weak.lock();
        if (self && self->show_generation_ == generation) {
            if (const auto due = self->status_.show_due()) {
                self->show(*due, url);
            }
        }
    });
}

void PageRecovery::show(StatusPage page, NSURL* url) {
    failed_url_ = url;
    [view_ loadHTMLString:ns_string(status_page_html(page)) baseURL:url];
}

void PageRecovery::reload_after(std::chrono::milliseconds delay, std::function<void()> reload) {
    cancel_pending_reload();
    const auto seconds = std::chrono::duration<double>(delay).count();
    const auto weak = weak_from_this();
    reload_timer_ = [NSTimer scheduledTimerWithTimeInterval:seconds
                                                    repeats:NO
                                                      block:^(NSTimer* timer) {
                                                          (void)timer;
                                                          guarded("reload timer", [&] {
                                                              if (const auto self = weak.lock()) {
                                                                  self->reload_timer_ = nil;
                                                                  reload();
                                                              }
                                                          });
                                                      }];
}

void PageRecovery::cancel_pending_reload() {
    [reload_timer_ invalidate];
    reload_timer_ = nil;
}

} // namespace palvenor::cocoa
