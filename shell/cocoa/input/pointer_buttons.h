// SPDX-License-Identifier: MIT
#pragma once

#include "shell/input/side_buttons.h"

#import <WebKit/WebKit.h>

#import <AppKit/AppKit.h>

namespace palvenor::cocoa {

// Hands a press or release of a side pointer button (AppKit's buttons 3 and
// 4) to the page in `view`: a "mousedown" or "mouseup" that the page sees as
// button 3 or 4, and on a release the page does not cancel, one step back or
// forward in history. False for every other button, which the engine handles
// itself.
bool send_side_button(WKWebView* view, NSEvent* event, ButtonAction action);

} // namespace palvenor::cocoa
