// SPDX-License-Identifier: MIT
#pragma once

#include <gtk/gtk.h>

namespace palvenor::gtk {

// Repaints all of `page` whenever the window system exposes a part of
// `window` over it: a menu, a dialog or another program's window that was
// above it has gone. With accelerated compositing the engine paints nothing
// into a draw that covers only part of the web view, so the exposed part
// would keep the window's background until something repainted the whole
// view. On X11 only; other window systems keep the window's contents.
void repaint_page_on_expose(GtkWindow* window, GtkWidget* page);

} // namespace palvenor::gtk
