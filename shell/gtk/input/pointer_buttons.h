// SPDX-License-Identifier: MIT
#pragma once

#include <webkit2/webkit2.h>

namespace palvenor::gtk {

// Takes the side pointer buttons (X buttons 8 and 9) away from the engine's
// own handling of `view`: each press and release becomes a "mousedown" or
// "mouseup" that the page sees as button 3 or 4, and a release the page does
// not cancel goes one step back or forward in history. Every other button
// goes on to the engine.
struct SideButtonState;
// The side buttons' state of `view`, made once and freed with the view.
SideButtonState* side_button_state_for(WebKitWebView* view);
// The view's "button-press-event" and "button-release-event" handler, with
// the view's SideButtonState. A normal connection runs before the widget's
// own (run-last) handler; connect it after the window's first-click handling,
// so that a click which only activates the window stays swallowed.
gboolean side_button_event(GtkWidget* widget, GdkEventButton* event, gpointer state);

} // namespace palvenor::gtk
