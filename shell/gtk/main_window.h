#pragma once

#include "shell/main_window_spec.h"

#include <gtk/gtk.h>

namespace palvenor::gtk {

// A top-level window of `app` laid out as `window_spec` says: title, size and its
// limits, position (centred when none is given) and the window-manager hints.
// Not shown yet.
GtkWindow* make_window(GtkApplication* app, const MainWindowSpec& window_spec);

// Gives every key press to `page` first; a key that the page leaves unhandled
// goes on to the window's accelerators (the menu's shortcuts).
void route_keys_to_page_first(GtkWindow* window);

// A press of a pointer button on `page` while `window` is not the active window
// only activates the window; neither the press nor its release reach the page.
void activate_on_first_click(GtkWindow* window, GtkWidget* page);

// Shows the window as `window_spec` says: maximised or full screen at start, brought
// to the front and given the focus when asked.
void show_window(GtkWindow* window, const MainWindowSpec& window_spec);

} // namespace palvenor::gtk
