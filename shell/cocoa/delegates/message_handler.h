// SPDX-License-Identifier: MIT
#pragma once

#import <WebKit/WebKit.h>

#include <memory>

namespace palvenor::cocoa {

class WebViewHost;

// The script message handler "ipc": each text that the top frame posts goes
// to the host with the URL of the request that loaded that frame. WebKit
// offers the handler to every frame, but only the top frame has the bridge,
// so what a sub-frame posts is dropped, as is any value that is not a text.
id<WKScriptMessageHandler> make_message_handler(std::weak_ptr<WebViewHost> host);

} // namespace palvenor::cocoa
