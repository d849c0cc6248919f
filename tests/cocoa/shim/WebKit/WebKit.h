// SPDX-License-Identifier: MIT
// The WebKit declarations that the macOS backend uses, written from Apple's
// public WebKit API (macOS SDK): the same class, protocol, method and constant
// names, argument and result types and availability. Only what
// shell/cocoa/ uses is here; add a declaration when the backend starts using
// it, never one it does not use. This lets the compile check on Linux catch a
// misspelt selector or a wrong argument type in the backend.
//
// One deliberate difference: the delegate methods that Apple declares
// @optional are declared here without it. Since the shim lists only the
// delegate methods the backend implements, a misspelt implementation then
// leaves a declared method unimplemented, which fails the check, instead of
// compiling as a method WebKit never calls.
#pragma once

#import <AppKit/AppKit.h>
#import <Foundation/Foundation.h>

// Declares the types that set up a web view, load pages and answer the engine's questions. A
// WKWebViewConfiguration gathers the data store, scripts, message handlers and scheme handlers,
// and goes into the view's initializer. A navigation is put to the navigation delegate first as an
// action and, once the server has answered, as a response; either answer can turn it into a
// WKDownload, which has its own delegate. Script panels, file choosers, new windows and capture
// permission go to the UI delegate. Where a delegate method carries a handler, the answer goes
// through it, and WebKit expects exactly one call.
NS_ASSUME_NONNULL_BEGIN

@class WKWebView;
@class WKWebViewConfiguration;
@class WKUserContentController;
// WKDownload and WKDownloadDelegate name each other, so one of them has to be announced before its
// declaration.
@class WKDownload;

typedef NS_ENUM(NSInteger, WKNavigationActionPolicy) {
    // Values count up from 0, so a zero-initialized policy cancels the navigation and Download is
    // 2.
    WKNavigationActionPolicyCancel,
    WKNavigationActionPolicyAllow,
    WKNavigationActionPolicyDownload API_AVAILABLE(macos(11.3)),
};

// The values match WKNavigationActionPolicy, but the type is separate, so the compiler can notice
// an answer given to the wrong question.
typedef NS_ENUM(NSInteger, WKNavigationResponsePolicy) {
    WKNavigationResponsePolicyCancel,
    WKNavigationResponsePolicyAllow,
    WKNavigationResponsePolicyDownload API_AVAILABLE(macos(11.3)),
};

// LinkActivated is 0 and FormResubmitted is 4, while Other lies outside the count at -1, so a
// value cannot index a table unchecked.
typedef NS_ENUM(NSInteger, WKNavigationType) {
    WKNavigationTypeLinkActivated,
    WKNavigationTypeFormSubmitted,
    WKNavigationTypeBackForward,
    WKNavigationTypeReload,
    WKNavigationTypeFormResubmitted,
    WKNavigationTypeOther = -1,
};

// A start script runs before the page's own scripts; an end script runs once the document is
// parsed, when images and other subresources may still be loading.
typedef NS_ENUM(NSInteger, WKUserScriptInjectionTime) {
    WKUserScriptInjectionTimeAtDocumentStart,
    WKUserScriptInjectionTimeAtDocumentEnd,
};

// Bits to combine: audio 1, video 2, both 3. All sets every bit, so it does not equal Audio |
// Video.
typedef NS_OPTIONS(NSUInteger, WKAudiovisualMediaTypes) {
    WKAudiovisualMediaTypeNone = 0,
    WKAudiovisualMediaTypeAudio = 1 << 0,
    WKAudiovisualMediaTypeVideo = 1 << 1,
    WKAudiovisualMediaTypeAll = NSUIntegerMax,
};

// Prompt is 0, so a zero-initialized decision asks the user instead of granting access.
typedef NS_ENUM(NSInteger, WKPermissionDecision) {
    WKPermissionDecisionPrompt,
    WKPermissionDecisionGrant,
    WKPermissionDecisionDeny,
} API_AVAILABLE(macos(12.0));

// A plain count, not a bit mask: camera is 0 and camera with microphone is 2, so compare values
// for equality instead of testing bits.
typedef NS_ENUM(NSInteger, WKMediaCaptureType) {
    WKMediaCaptureTypeCamera,
    WKMediaCaptureTypeMicrophone,
    WKMediaCaptureTypeCameraAndMicrophone,
} API_AVAILABLE(macos(12.0));

@interface WKSecurityOrigin : NSObject
@property(nonatomic, readonly, copy) NSString* protocol;
@property(nonatomic, readonly, copy) NSString* host;
// Reads 0 when the origin uses its scheme's default port, so a plain https origin does not show
// 443.
@property(nonatomic, readonly) NSInteger port;
@end

@interface WKFrameInfo : NSObject <NSCopying>
@property(nonatomic, readonly, getter=isMainFrame) BOOL mainFrame;
@property(nonatomic, readonly, copy) NSURLRequest* request;
@end

@interface WKNavigation : NSObject
@end

@interface WKNavigationAction : NSObject
@property(nonatomic, readonly, copy) WKFrameInfo* sourceFrame;
// Nil when the navigation asks for a new window, as a link with target "_blank" does. Test for nil
// before reading mainFrame: a message to nil answers NO, which looks the same as a sub-frame.
@property(nullable, nonatomic, readonly, copy) WKFrameInfo* targetFrame;
@property(nonatomic, readonly) WKNavigationType navigationType;
@property(nonatomic, readonly, copy) NSURLRequest* request;
@property(nonatomic, readonly) NSInteger buttonNumber;
// Available from the same macOS version as the Download policies, so one availability check covers
// reading this and answering with a download.
@property(nonatomic, readonly) BOOL shouldPerformDownload API_AVAILABLE(macos(11.3));
@end

@interface WKNavigationResponse : NSObject
@property(nonatomic, readonly) BOOL canShowMIMEType;
@end

@interface WKWindowFeatures : NSObject
@end

API_AVAILABLE(macos(10.12))
@interface WKOpenPanelParameters : NSObject
@property(nonatomic, readonly) BOOL allowsDirectories API_AVAILABLE(macos(10.13.4));
@property(nonatomic, readonly) BOOL allowsMultipleSelection;
@end

@interface WKPreferences : NSObject <NSSecureCoding>
@property(nonatomic) BOOL javaScriptEnabled;
@end

API_AVAILABLE(macos(10.15))
@interface WKWebpagePreferences : NSObject
@property(nonatomic) BOOL allowsContentJavaScript API_AVAILABLE(macos(11.0));
@end

@interface WKUserScript : NSObject <NSCopying>
- (instancetype)initWithSource:(NSString*)source
                 injectionTime:(WKUserScriptInjectionTime)injectionTime
              forMainFrameOnly:(BOOL)forMainFrameOnly;
@end

@interface WKScriptMessage : NSObject
@property(nonatomic, readonly, copy) id body;
// Tells which frame posted the message. The forMainFrameOnly argument of a user script limits
// where that script is injected, not which frames can post to a handler.
@property(nonatomic, readonly, copy) WKFrameInfo* frameInfo;
@end

@protocol WKScriptMessageHandler <NSObject>
@required
- (void)userContentController:(WKUserContentController*)userContentController
      didReceiveScriptMessage:(WKScriptMessage*)message;
@end

@interface WKUserContentController : NSObject <NSSecureCoding>
- (void)addUserScript:(WKUserScript*)userScript;
- (void)addScriptMessageHandler:(id<WKScriptMessageHandler>)scriptMessageHandler
                           name:(NSString*)name;
- (void)removeScriptMessageHandlerForName:(NSString*)name;
@end

@interface WKWebsiteDataStore : NSObject <NSSecureCoding>
+ (WKWebsiteDataStore*)defaultDataStore;
+ (WKWebsiteDataStore*)nonPersistentDataStore;
+ (WKWebsiteDataStore*)dataStoreForIdentifier:(NSUUID*)identifier API_AVAILABLE(macos(14.0));
@end

API_AVAILABLE(macos(10.13))
@protocol WKURLSchemeTask <NSObject>
@property(nonatomic, readonly, copy) NSURLRequest* request;
- (void)didReceiveResponse:(NSURLResponse*)response;
- (void)didReceiveData:(NSData*)data;
- (void)didFinish;
- (void)didFailWithError:(NSError*)error;
// The response has to come before any data, data may come in several pieces, and nothing may
// follow didFinish or didFailWithError. WebKit raises an exception for a call out of order.
@end

API_AVAILABLE(macos(10.13))
@protocol WKURLSchemeHandler <NSObject>
- (void)webView:(WKWebView*)webView startURLSchemeTask:(id<WKURLSchemeTask>)urlSchemeTask;
- (void)webView:(WKWebView*)webView stopURLSchemeTask:(id<WKURLSchemeTask>)urlSchemeTask;
// Once stopURLSchemeTask arrives, the handler must not message that task again, so work still
// running for it has to check first.
@end

@interface WKWebViewConfiguration : NSObject <NSSecureCoding, NSCopying>
@property(nonatomic, strong) WKWebsiteDataStore* websiteDataStore;
// The controller holds each message handler strongly until it is removed by name. A handler that
// owns the web view therefore forms a reference cycle, which removeScriptMessageHandlerForName
// breaks.
@property(nonatomic, strong) WKUserContentController* userContentController;
@property(nonatomic, strong) WKPreferences* preferences;
// Setting nil restores the default preferences, so reading the property does not give nil.
@property(null_resettable, nonatomic, copy)
    WKWebpagePreferences* defaultWebpagePreferences API_AVAILABLE(macos(10.15));
// Takes the option mask above; WKAudiovisualMediaTypeNone lets media start without a user gesture.
@property(nonatomic)
    WKAudiovisualMediaTypes mediaTypesRequiringUserActionForPlayback API_AVAILABLE(macos(10.12));
- (void)setURLSchemeHandler:(nullable id<WKURLSchemeHandler>)urlSchemeHandler
               forURLScheme:(NSString*)urlScheme API_AVAILABLE(macos(10.13));
// Scheme handlers must be set before the view is created, because the view copies its
// configuration. A scheme WebKit handles itself, such as https, raises an exception;
// handlesURLScheme on WKWebView tells beforehand.
@end

API_AVAILABLE(macos(11.3))
@protocol WKDownloadDelegate <NSObject>
- (void)download:(WKDownload*)download
    decideDestinationUsingResponse:(NSURLResponse*)response
                 suggestedFilename:(NSString*)suggestedFilename
                 completionHandler:(void (^)(NSURL* _Nullable destination))completionHandler;
- (void)downloadDidFinish:(WKDownload*)download;
- (void)download:(WKDownload*)download
    didFailWithError:(NSError*)error
          resumeData:(nullable NSData*)resumeData;
// A nil destination cancels the download. Otherwise the file must not exist yet, while its folder
// must.
@end

API_AVAILABLE(macos(11.3))
@interface WKDownload : NSObject
@property(nonatomic, readonly, nullable) NSURLRequest* originalRequest;
// Weak, so the download does not keep its delegate alive. Set it in didBecomeDownload, because the
// question about the destination goes to this delegate.
@property(nonatomic, weak) id<WKDownloadDelegate> delegate;
- (void)cancel:(void (^_Nullable)(NSData* _Nullable resumeData))completionHandler;
@end

@protocol WKNavigationDelegate <NSObject>
- (void)webView:(WKWebView*)webView
    decidePolicyForNavigationAction:(WKNavigationAction*)navigationAction
                    decisionHandler:(void (^)(WKNavigationActionPolicy))decisionHandler;
- (void)webView:(WKWebView*)webView
    decidePolicyForNavigationResponse:(WKNavigationResponse*)navigationResponse
                      decisionHandler:(void (^)(WKNavigationResponsePolicy))decisionHandler;
- (void)webView:(WKWebView*)webView
    didStartProvisionalNavigation:(null_unspecified WKNavigation*)navigation;
- (void)webView:(WKWebView*)webView
    didFailProvisionalNavigation:(null_unspecified WKNavigation*)navigation
                       withError:(NSError*)error;
- (void)webView:(WKWebView*)webView didCommitNavigation:(null_unspecified WKNavigation*)navigation;
- (void)webView:(WKWebView*)webView didFinishNavigation:(null_unspecified WKNavigation*)navigation;
- (void)webViewWebContentProcessDidTerminate:(WKWebView*)webView;
- (void)webView:(WKWebView*)webView
     navigationAction:(WKNavigationAction*)navigationAction
    didBecomeDownload:(WKDownload*)download API_AVAILABLE(macos(11.3));
- (void)webView:(WKWebView*)webView
    navigationResponse:(WKNavigationResponse*)navigationResponse
     didBecomeDownload:(WKDownload*)download API_AVAILABLE(macos(11.3));
// A load runs from didStartProvisionalNavigation through didCommitNavigation to
// didFinishNavigation; didFailProvisionalNavigation takes the place of the commit and does not
// follow it.
@end

@protocol WKUIDelegate <NSObject>
- (nullable WKWebView*)webView:(WKWebView*)webView
    createWebViewWithConfiguration:(WKWebViewConfiguration*)configuration
               forNavigationAction:(WKNavigationAction*)navigationAction
                    windowFeatures:(WKWindowFeatures*)windowFeatures;
- (void)webView:(WKWebView*)webView
    runOpenPanelWithParameters:(WKOpenPanelParameters*)parameters
              initiatedByFrame:(WKFrameInfo*)frame
             completionHandler:(void (^)(NSArray<NSURL*>* _Nullable URLs))completionHandler
    API_AVAILABLE(macos(10.12));
- (void)webView:(WKWebView*)webView
    runJavaScriptAlertPanelWithMessage:(NSString*)message
                      initiatedByFrame:(WKFrameInfo*)frame
                     completionHandler:(void (^)(void))completionHandler;
- (void)webView:(WKWebView*)webView
    runJavaScriptConfirmPanelWithMessage:(NSString*)message
                        initiatedByFrame:(WKFrameInfo*)frame
                       completionHandler:(void (^)(BOOL result))completionHandler;
- (void)webView:(WKWebView*)webView
    runJavaScriptTextInputPanelWithPrompt:(NSString*)prompt
                              defaultText:(nullable NSString*)defaultText
                         initiatedByFrame:(WKFrameInfo*)frame
                        completionHandler:(void (^)(NSString* _Nullable result))completionHandler;
- (void)webView:(WKWebView*)webView
    requestMediaCapturePermissionForOrigin:(WKSecurityOrigin*)origin
                          initiatedByFrame:(WKFrameInfo*)frame
                                      type:(WKMediaCaptureType)type
                           decisionHandler:(void (^)(WKPermissionDecision decision))decisionHandler
    API_AVAILABLE(macos(12.0));
// A nil result means the user cancelled, both for the open panel's URLs and for the text prompt;
// an empty string is a real answer. A new web view must be made with the configuration passed in,
// and returning nil opens no window.
@end

@interface WKWebView : NSView
@property(nonatomic, readonly, copy) WKWebViewConfiguration* configuration;
// Both delegates are weak: something else has to own them, or the view silently falls back to its
// default behaviour.
@property(nullable, nonatomic, weak) id<WKNavigationDelegate> navigationDelegate;
@property(nullable, nonatomic, weak) id<WKUIDelegate> UIDelegate;
@property(nullable, nonatomic, readonly, copy) NSString* title;
@property(nullable, nonatomic, readonly, copy) NSURL* URL;
@property(nonatomic) BOOL allowsBackForwardNavigationGestures;
// Nil keeps WebKit's own user agent.
@property(nullable, nonatomic, copy) NSString* customUserAgent;
@property(nonatomic) BOOL allowsLinkPreview;
@property(nonatomic, copy) NSColor* underPageBackgroundColor API_AVAILABLE(macos(12.0));
- (instancetype)initWithFrame:(CGRect)frame
                configuration:(WKWebViewConfiguration*)configuration NS_DESIGNATED_INITIALIZER;
- (nullable WKNavigation*)loadRequest:(NSURLRequest*)request;
- (nullable WKNavigation*)loadHTMLString:(NSString*)string baseURL:(nullable NSURL*)baseURL;
- (nullable WKNavigation*)reload;
- (nullable WKNavigation*)reloadFromOrigin;
- (void)evaluateJavaScript:(NSString*)javaScriptString
         completionHandler:
             (void (^_Nullable)(_Nullable id, NSError* _Nullable error))completionHandler;
+ (BOOL)handlesURLScheme:(NSString*)urlScheme API_AVAILABLE(macos(10.13));
- (NSPrintOperation*)printOperationWithPrintInfo:(NSPrintInfo*)printInfo API_AVAILABLE(macos(11.0));
// evaluateJavaScript returns at once and delivers its result or error later, on the main thread.
// The WKNavigation that a load returns is the object its delegate calls receive, so a callback can
// be matched to its load.
@end

NS_ASSUME_NONNULL_END
