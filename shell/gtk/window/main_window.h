// SPDX-License-Identifier: MIT
#pragma once

#include "shell/gtk/input/browser_keys.h"
#include "shell/window/main_window_spec.h"

#include <gtk/gtk.h>

namespace palvenor::gtk {

// A top-level window of `app` laid out as `window_spec` says: title, size and its
// limits, position (centred when none is given) and the window-manager hints.
// Not shown yet.
GtkWindow* make_window(GtkApplication* app, const MainWindowSpec& window_spec);

// Gives every key press to the focused widget (the page) first, then to
// `window_keys`, told whether the focused widget took it; a key that neither
// takes goes on to the window's accelerators (the menu's shortcuts). The web
// view takes every key at first and hands one that the page leaves unhandled
// back to the window, which offers it again.
void route_keys_to_page_first(GtkWindow* window, WindowKeyHandler window_keys);

// A press of a pointer button on `page` while `window` is not the active window
// only activates the window; neither the press nor its release reach the page.
void activate_on_first_click(GtkWindow* window, GtkWidget* page);

// Shows the window as `window_spec` says: maximised or full screen at start, brought
// to the front and given the focus when asked.
void show_window(GtkWindow* window, const MainWindowSpec& window_spec);

} // namespace palvenor::gtk
