#pragma once

#include <webkit2/webkit2.h>

namespace palvenor::gtk {

// Prints the page in `view`: the print dialog, modal for the view's window,
// with a page set-up whose four margins are zero. Returns once the dialog is
// answered. Main thread.
void print_page(WebKitWebView* view);

} // namespace palvenor::gtk
