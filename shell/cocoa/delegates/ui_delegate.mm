// SPDX-License-Identifier: MIT
#include "shell/cocoa/delegates/ui_delegate.h"

#include "shell/cocoa/requests/file_chooser.h"
#include "shell/cocoa/requests/media_permission.h"
#include "shell/cocoa/requests/script_dialogs.h"
#include "shell/cocoa/strings.h"
#include "shell/cocoa/web_view.h"
#include "shell/guarded.h"

using palvenor::cocoa::WebViewHost;

@interface PalvenorUIDelegate : NSObject <WKUIDelegate>
- (instancetype)initWithHost:(std::weak_ptr<WebViewHost>)host serviceHost:(std::string)serviceHost;
@end

@implementation PalvenorUIDelegate {
    std::weak_ptr<WebViewHost> _host;
    std::string _serviceHost;
}

- (instancetype)initWithHost:(std::weak_ptr<WebViewHost>)host serviceHost:(std::string)serviceHost {
    if ((self = [super init])) {
        _host = std::move(host);
        _serviceHost = std::move(serviceHost);
    }
    return self;
}

// The page never gets a new window or web view.
- (WKWebView*)webView:(WKWebView*)webView
    createWebViewWithConfiguration:(WKWebViewConfiguration*)configuration
               forNavigationAction:(WKNavigationAction*)navigationAction
                    windowFeatures:(WKWindowFeatures*)windowFeatures {
    (void)webView;
    (void)configuration;
    (void)windowFeatures;
    palvenor::guarded("createWebViewWithConfiguration", [&] {
        const auto host = _host.lock();
        if (host && host->hooks().new_window) {
            host->hooks().new_window(
                palvenor::cocoa::std_string([[[navigationAction request] URL] absoluteString]));
        }
    });
    return nil;
}

- (void)webView:(WKWebView*)webView
    runOpenPanelWithParameters:(WKOpenPanelParameters*)parameters
              initiatedByFrame:(WKFrameInfo*)frame
             completionHandler:(void (^)(NSArray<NSURL*>* URLs))completionHandler {
    (void)webView;
    (void)frame;
    palvenor::cocoa::choose_files(parameters, completionHandler);
}

// The page's script dialogs are answered at once; nothing is shown.
- (void)webView:(WKWebView*)webView
    runJavaScriptAlertPanelWithMessage:(NSString*)message
                      initiatedByFrame:(WKFrameInfo*)frame
                     completionHandler:(void (^)(void))completionHandler {
    (void)webView;
    (void)message;
    (void)frame;
    palvenor::cocoa::answer_script_alert(completionHandler);
}

- (void)webView:(WKWebView*)webView
    runJavaScriptConfirmPanelWithMessage:(NSString*)message
                        initiatedByFrame:(WKFrameInfo*)frame
                       completionHandler:(void (^)(BOOL result))completionHandler {
    (void)webView;
    (void)message;
    (void)frame;
    palvenor::cocoa::answer_script_confirm(completionHandler);
}

- (void)webView:(WKWebView*)webView
    runJavaScriptTextInputPanelWithPrompt:(NSString*)prompt
                              defaultText:(NSString*)defaultText
                         initiatedByFrame:(WKFrameInfo*)frame
                        completionHandler:(void (^)(NSString* result))completionHandler {
    (void)webView;
    (void)prompt;
    (void)defaultText;
    (void)frame;
    palvenor::cocoa::answer_script_prompt(completionHandler);
}

- (void)webView:(WKWebView*)webView
    requestMediaCapturePermissionForOrigin:(WKSecurityOrigin*)origin
                          initiatedByFrame:(WKFrameInfo*)frame
                                      type:(WKMediaCaptureType)type
                           decisionHandler:(void (^)(WKPermissionDecision decision))decisionHandler
    API_AVAILABLE(macos(12.0)) {
    (void)webView;
    (void)frame;
    (void)type;
    bool granted = false;
    palvenor::guarded("requestMediaCapturePermissionForOrigin", [&] {
        granted = palvenor::cocoa::grant_camera_or_microphone(origin, _serviceHost);
    });
    decisionHandler(granted ? WKPermissionDecisionGrant : WKPermissionDecisionDeny);
}
@end

namespace palvenor::cocoa {

id<WKUIDelegate> make_ui_delegate(std::weak_ptr<WebViewHost> host, std::string service_host) {
    return [[PalvenorUIDelegate alloc] initWithHost:std::move(host)
                                        serviceHost:std::move(service_host)];
}

} // namespace palvenor::cocoa
