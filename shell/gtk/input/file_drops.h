// SPDX-License-Identifier: MIT
#pragma once

#include "shell/web_view_hooks.h"

#include <webkit2/webkit2.h>

namespace palvenor::gtk {

// Hands every drag over `view` to `hook` before the engine sees it, as drag
// events: enter with the dragged file paths and the pointer position, over
// with the position, drop with the paths and the position, leave. What the
// hook consumes (answers true for) never reaches the engine, so the page sees
// nothing of it, and a consumed drop is accepted as a copy. What it leaves
// goes on to the engine's own handling.
struct DragState;
// The drags' state of `view`, handing them to `hook`; made once and freed
// with the view.
DragState* drag_state_for(WebKitWebView* view, DropHook hook);
// The view's drag handlers, each with the view's DragState. Normal
// connections run before the widget's own (run-last) handlers.
gboolean drag_motion(GtkWidget* view, GdkDragContext* context, gint x, gint y, guint time,
                     gpointer drags);
gboolean drag_drop(GtkWidget* view, GdkDragContext* context, gint x, gint y, guint time,
                   gpointer drags);
void drag_leave(GtkWidget* view, GdkDragContext* context, guint time, gpointer drags);
void drag_data_received(GtkWidget* view, GdkDragContext* context, gint x, gint y,
                        GtkSelectionData* selection, guint info, guint time, gpointer drags);

} // namespace palvenor::gtk
