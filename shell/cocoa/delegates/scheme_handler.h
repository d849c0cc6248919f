// SPDX-License-Identifier: MIT
#pragma once

#include "base/http.h"
#include "shell/platform.h"
#include "shell/schemes/scheme_tasks.h"

#import <WebKit/WebKit.h>

#include <functional>
#include <memory>
#include <string>

namespace palvenor::cocoa {

class WebViewHost;

// The handler of one custom scheme of one web view: each task it is given,
// and each stop, goes to the host.
id<WKURLSchemeHandler> make_scheme_handler(std::weak_ptr<WebViewHost> host, std::string scheme);

// The request as the scheme's handler sees it: method, URL, every header
// field and the whole body, taken from the request or read from its stream.
HttpRequest read_scheme_request(NSURLRequest* request);

// The responder for one running task. Called from any thread, it answers on
// the main thread, each step only while the task is open. Once nobody holds
// the responder, the task is closed and `released` runs on the main thread.
SchemeResponder scheme_responder(id<WKURLSchemeTask> task, SchemeTask table_entry,
                                 std::function<void()> released);

} // namespace palvenor::cocoa
