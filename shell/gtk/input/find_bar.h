// SPDX-License-Identifier: MIT
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace palvenor::gtk {

enum class FindDirection { next, previous };

// Puts a find bar (hidden until opened) above `view`: a text field that
// searches the page as the user types, ignoring case and wrapping around,
// and the count of matches beside it. Enter and F3 go to the next match,
// Shift with them to the previous one; Escape or the close button closes the
// bar, clears the highlight and gives the focus back to the page. Returns the
// box holding bar and view, to be put into the window.
GtkWidget* with_find_bar(WebKitWebView* view);

// Opens the find bar of `view` (see with_find_bar) with its text selected:
// the text it last searched for, when it was closed.
void open_find_bar(WebKitWebView* view);

// Goes to the next or previous match of the find bar's text; opens the bar
// first when it is closed, and only opens it while it has no text.
void find_again(WebKitWebView* view, FindDirection direction);

} // namespace palvenor::gtk
