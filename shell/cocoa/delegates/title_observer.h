// SPDX-License-Identifier: MIT
#pragma once

#include "shell/web_view_hooks.h"

#import <WebKit/WebKit.h>

namespace palvenor::cocoa {

// Observes the web view's "title" and hands each new title to `hook`.
// The observer must be given to stop_observing_title() before the view goes.
NSObject* observe_title(WKWebView* view, TitleChangeHook hook);

// Ends what observe_title() began; a nil observer does nothing.
void stop_observing_title(WKWebView* view, NSObject* observer);

} // namespace palvenor::cocoa
