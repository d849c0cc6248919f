// SPDX-License-Identifier: MIT
#include "shell/cocoa/delegates/navigation_delegate.h"

#include "shell/cocoa/requests/downloads.h"
#include "shell/cocoa/strings.h"
#include "shell/cocoa/web_view.h"
#include "shell/cocoa/window/page_view.h"
#include "shell/guarded.h"
#include "shell/macos/webkit_navigation.h"
#include "shell/navigation/navigation_chain.h"

#include <optional>

using palvenor::cocoa::WebViewHost;

namespace {

palvenor::DownloadStartHook download_start_of(const WebViewHost& host) {
    return host.hooks().download_start ? palvenor::DownloadStartHook::present
                                       : palvenor::DownloadStartHook::absent;
}

WKNavigationActionPolicy action_policy(palvenor::NavigationActionDecision decision) {
    switch (decision) {
    case palvenor::NavigationActionDecision::allow:
        return WKNavigationActionPolicyAllow;
    case palvenor::NavigationActionDecision::cancel:
        return WKNavigationActionPolicyCancel;
    case palvenor::NavigationActionDecision::download:
        if (@available(macOS 11.3, *)) {
            return WKNavigationActionPolicyDownload;
        }
        // Before WKDownload the host could not save the file: nothing happens.
        return WKNavigationActionPolicyCancel;
    }
    return WKNavigationActionPolicyCancel;
}

WKNavigationResponsePolicy response_policy(palvenor::NavigationResponseDecision decision) {
    if (decision == palvenor::NavigationResponseDecision::download) {
        if (@available(macOS 11.3, *)) {
            return WKNavigationResponsePolicyDownload;
        }
    }
    return WKNavigationResponsePolicyAllow;
}

// The request of one navigation action to `target`, its URL's text.
palvenor::NavigationRequest request_of(WKWebView* view, WKNavigationAction* action,
                                       const std::string& target) {
    WKFrameInfo* target_frame = [action targetFrame];
    return palvenor::navigation_request_from_webkit({
        .target_url_text = target,
        .target_is_main_frame =
            target_frame != nil ? std::optional<bool>([target_frame isMainFrame]) : std::nullopt,
        .source_is_main_frame = [[action sourceFrame] isMainFrame] == YES,
        .navigation_type = static_cast<long>([action navigationType]),
        .button_number = static_cast<long>([action buttonNumber]),
        .last_user_action = palvenor::cocoa::last_user_action(view),
    });
}

} // namespace

@interface PalvenorNavigationDelegate : NSObject <WKNavigationDelegate>
- (instancetype)initWithHost:(std::weak_ptr<WebViewHost>)host;
@end

@implementation PalvenorNavigationDelegate {
    std::weak_ptr<WebViewHost> _host;
}

- (instancetype)initWithHost:(std::weak_ptr<WebViewHost>)host {
    if ((self = [super init])) {
        _host = std::move(host);
    }
    return self;
}

// The frame and who started the action come from WebKit's own account of it;
// an action WebKit marks as a download never reaches the navigation hook, nor
// does the status page's own load.
- (void)webView:(WKWebView*)webView
    decidePolicyForNavigationAction:(WKNavigationAction*)navigationAction
                    decisionHandler:(void (^)(WKNavigationActionPolicy))decisionHandler {
    auto policy = WKNavigationActionPolicyCancel;
    palvenor::guarded("decidePolicyForNavigationAction", [&] {
        const auto host = _host.lock();
        if (!host) {
            return;
        }
        if (host->is_status_page_action(navigationAction)) {
            policy = WKNavigationActionPolicyAllow;
            return;
        }
        auto kind = palvenor::NavigationActionKind::navigate;
        if (@available(macOS 11.3, *)) {
            if ([navigationAction shouldPerformDownload]) {
                kind = palvenor::NavigationActionKind::download;
            }
        }
        const auto target =
            palvenor::cocoa::std_string([[[navigationAction request] URL] absoluteString]);
        const auto request = request_of(webView, navigationAction, target);
        policy = action_policy(palvenor::decide_navigation_action(
            kind, request, host->hooks().navigation, download_start_of(*host)));
    });
    decisionHandler(policy);
}

// Only the content type decides: a response the view can show is shown even
// when the server marks it as an attachment.
- (void)webView:(WKWebView*)webView
    decidePolicyForNavigationResponse:(WKNavigationResponse*)navigationResponse
                      decisionHandler:(void (^)(WKNavigationResponsePolicy))decisionHandler {
    (void)webView;
    auto policy = WKNavigationResponsePolicyAllow;
    palvenor::guarded("decidePolicyForNavigationResponse", [&] {
        if (const auto host = _host.lock()) {
            const auto support = [navigationResponse canShowMIMEType]
                                     ? palvenor::MimeTypeSupport::displayable
                                     : palvenor::MimeTypeSupport::not_displayable;
            policy = response_policy(
                palvenor::decide_navigation_response(support, download_start_of(*host)));
        }
    });
    decisionHandler(policy);
}

// The view's download-start hook; none once the view is gone.
- (palvenor::DownloadAcceptHook)downloadStart {
    const auto host = _host.lock();
    return host ? host->hooks().download_start : palvenor::DownloadAcceptHook{};
}

- (void)webView:(WKWebView*)webView
     navigationAction:(WKNavigationAction*)navigationAction
    didBecomeDownload:(WKDownload*)download API_AVAILABLE(macos(11.3)) {
    (void)webView;
    palvenor::guarded("navigationAction:didBecomeDownload", [&] {
        const auto target =
            palvenor::cocoa::std_string([[[navigationAction request] URL] absoluteString]);
        const auto initiator = request_of(webView, navigationAction, target).initiator ==
                                       palvenor::NavigationInitiator::user
                                   ? palvenor::DownloadInitiator::user
                                   : palvenor::DownloadInitiator::page;
        palvenor::cocoa::adopt_download(download, [self downloadStart], initiator);
    });
}

// A response the view cannot show tells nothing of a user's action.
- (void)webView:(WKWebView*)webView
    navigationResponse:(WKNavigationResponse*)navigationResponse
     didBecomeDownload:(WKDownload*)download API_AVAILABLE(macos(11.3)) {
    (void)webView;
    (void)navigationResponse;
    palvenor::guarded("navigationResponse:didBecomeDownload", [&] {
        palvenor::cocoa::adopt_download(download, [self downloadStart],
                                        palvenor::DownloadInitiator::page);
    });
}

- (void)webView:(WKWebView*)webView didStartProvisionalNavigation:(WKNavigation*)navigation {
    (void)webView;
    (void)navigation;
    palvenor::guarded("didStartProvisionalNavigation", [&] {
        if (const auto host = _host.lock()) {
            host->page_started();
        }
    });
}

- (void)webView:(WKWebView*)webView
    didFailProvisionalNavigation:(WKNavigation*)navigation
                       withError:(NSError*)error {
    (void)webView;
    palvenor::guarded("didFailProvisionalNavigation", [&] {
        if (const auto host = _host.lock()) {
            host->page_failed(navigation, error);
        }
    });
}

- (void)webView:(WKWebView*)webView didCommitNavigation:(WKNavigation*)navigation {
    (void)webView;
    palvenor::guarded("didCommitNavigation", [&] {
        if (const auto host = _host.lock()) {
            host->page_committed(navigation);
        }
    });
}

- (void)webView:(WKWebView*)webView didFinishNavigation:(WKNavigation*)navigation {
    (void)webView;
    (void)navigation;
    palvenor::guarded("didFinishNavigation", [&] {
        if (const auto host = _host.lock()) {
            host->page_finished();
        }
    });
}

- (void)webViewWebContentProcessDidTerminate:(WKWebView*)webView {
    (void)webView;
    palvenor::guarded("webViewWebContentProcessDidTerminate", [&] {
        if (const auto host = _host.lock()) {
            host->page_process_ended();
        }
    });
}
@end

namespace palvenor::cocoa {

id<WKNavigationDelegate> make_navigation_delegate(std::weak_ptr<WebViewHost> host) {
    return [[PalvenorNavigationDelegate alloc] initWithHost:std::move(host)];
}

} // namespace palvenor::cocoa
