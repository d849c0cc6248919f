// SPDX-License-Identifier: MIT
#pragma once

#import <WebKit/WebKit.h>

#include <memory>
#include <string>

namespace palvenor::cocoa {

class WebViewHost;

// The web view's UI delegate: a page never gets a new window (the new-window
// hook only hears of the request), file inputs are answered by the system's
// open panel, alert(), confirm() and prompt() are answered at once without
// showing anything, and the camera and microphone are granted to the pages of
// `service_host` and its subdomains only.
id<WKUIDelegate> make_ui_delegate(std::weak_ptr<WebViewHost> host, std::string service_host);

} // namespace palvenor::cocoa
