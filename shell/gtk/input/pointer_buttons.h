// SPDX-License-Identifier: MIT
#pragma once

#include <webkit2/webkit2.h>

namespace palvenor::gtk {

// Takes the side pointer buttons (X buttons 8 and 9) away from the engine's
// own handling of `view`: each press and release becomes a "mousedown" or
// "mouseup" that the page sees as button 3 or 4, and a release the page does
// not cancel goes one step back or forward in history. Every other button
// goes on to the engine. Connect it after the window's first-click handling,
// so that a click which only activates the window stays swallowed.
void forward_side_buttons(WebKitWebView* view);

} // namespace palvenor::gtk
