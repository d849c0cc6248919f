// SPDX-License-Identifier: MIT
#pragma once

#import <WebKit/WebKit.h>

#include <memory>

namespace palvenor::cocoa {

class WebViewHost;

// The web view's navigation delegate: every frame's navigation actions go
// through the navigation hook as requests that name the frame and who started
// them (download actions to the downloads), responses the view cannot show
// become downloads, and the top frame's load starts, failures, commits and
// finishes go to the host, as does the end of the page's process. Downloads
// go to the core's downloads with the view's download-start hook.
id<WKNavigationDelegate> make_navigation_delegate(std::weak_ptr<WebViewHost> host);

} // namespace palvenor::cocoa
