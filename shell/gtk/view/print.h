// SPDX-License-Identifier: MIT
#pragma once

#include <webkit2/webkit2.h>

namespace palvenor::gtk {

// Prints the page in `view`: the print dialog, modal for the view's window,
// with a page set-up whose four margins are zero. Returns once the dialog is
// answered. Main thread.
void print_page(WebKitWebView* view);

// Ignores every print request of the engine's own: window.print() of any
// frame that the page's bridge does not take over (an iframe's, for one).
// Only print_page prints.
// The view's "print" handler.
gboolean print_requested(WebKitWebView* view, WebKitPrintOperation* operation, gpointer data);

} // namespace palvenor::gtk
