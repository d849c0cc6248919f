// SPDX-License-Identifier: MIT
#include "shell/cocoa/delegates/message_handler.h"

#include "shell/cocoa/strings.h"
#include "shell/cocoa/web_view.h"
#include "shell/guarded.h"

using palvenor::cocoa::WebViewHost;

@interface PalvenorMessageHandler : NSObject <WKScriptMessageHandler>
- (instancetype)initWithHost:(std::weak_ptr<WebViewHost>)host;
@end

@implementation PalvenorMessageHandler {
    std::weak_ptr<WebViewHost> _host;
}

- (instancetype)initWithHost:(std::weak_ptr<WebViewHost>)host {
    if ((self = [super init])) {
        _host = std::move(host);
    }
    return self;
}

- (void)userContentController:(WKUserContentController*)userContentController
      didReceiveScriptMessage:(WKScriptMessage*)message {
    (void)userContentController;
    palvenor::guarded("didReceiveScriptMessage", [&] {
        WKFrameInfo* frame = [message frameInfo];
        if (![[message body] isKindOfClass:[NSString class]] || ![frame isMainFrame]) {
            return;
        }
        const auto host = _host.lock();
        const auto frame_url = palvenor::Url::parse(
            palvenor::cocoa::std_string([[[frame request] URL] absoluteString]));
        if (host && frame_url) {
            host->message_posted(palvenor::cocoa::std_string((NSString*)[message body]),
                                 *frame_url);
        }
    });
}
@end

namespace palvenor::cocoa {

id<WKScriptMessageHandler> make_message_handler(std::weak_ptr<WebViewHost> host) {
    return [[PalvenorMessageHandler alloc] initWithHost:std::move(host)];
}

} // namespace palvenor::cocoa
