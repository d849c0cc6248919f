// SPDX-License-Identifier: MIT
#pragma once

#include <webkit2/webkit2.h>

namespace palvenor::gtk {

// Shows the engine's context menu over the page in `view` without the
// entries that would open something in a new window, which the program never
// makes (kept_context_menu_entries says which stay); the spelling suggestions
// and every other entry stay.
// The view's "context-menu" handler.
gboolean context_menu(WebKitWebView* view, WebKitContextMenu* menu, GdkEvent* event,
                      WebKitHitTestResult* hit, gpointer data);

} // namespace palvenor::gtk
