// SPDX-License-Identifier: MIT
#include "shell/gtk/input/file_drops.h"

#include "shell/gtk/gobject_ptr.h"
#include "shell/guarded.h"
#include "shell/input/drag_events.h"

#include <gtk/gtk.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace palvenor::gtk {

namespace {
constexpr const char* uri_list_target = "text/uri-list";
} // namespace

// The drag now over the view. Its file paths come asynchronously, so enter is
// reported once they are there; a drop that comes before them waits too.
struct DragState {
    DropHook hook;
    GObjectPtr<GdkDragContext> context;
    bool paths_requested = false;
    bool entered = false;
    std::vector<std::string> paths;
    Position position;
    // The last answer of the hook for this drag: false hands it to the engine.
    bool consumed = true;
    std::optional<guint> pending_drop_time;
};

namespace {

bool offers_uri_list(GdkDragContext* context) {
    const GdkAtom uri_list = gdk_atom_intern_static_string(uri_list_target);
    for (GList* target = gdk_drag_context_list_targets(context); target != nullptr;
         target = target->next) {
        if (GDK_POINTER_TO_ATOM(target->data) == uri_list) {
            return true;
        }
    }
    return false;
}

Position position_in(GtkWidget* view, gint x, gint y) {
    return drag_position(x, y, gtk_widget_get_allocated_height(view), YAxis::down);
}

GdkDragAction copy_or_offered(GdkDragContext* context) {
    return (gdk_drag_context_get_actions(context) & GDK_ACTION_COPY) != 0
               ? GDK_ACTION_COPY
               : gdk_drag_context_get_suggested_action(context);
}

bool report(DragState& state, DragEvent event) {
    state.consumed = state.hook(event);
    return state.consumed;
}

// Reports the drop; a consumed one is accepted here. True when consumed.
bool drop(DragState& state, guint time) {
    const bool consumed =
        report(state, {.kind = DragKind::drop, .paths = state.paths, .position = state.position});
    if (consumed) {
        gtk_drag_finish(state.context.get(), TRUE, FALSE, time);
    }
    state.context.reset();
    return consumed;
}

void enter(DragState& state) {
    state.entered = true;
    report(state, {.kind = DragKind::enter, .paths = state.paths, .position = state.position});
    if (state.pending_drop_time) {
        const guint time = *std::exchange(state.pending_drop_time, std::nullopt);
        GObjectPtr<GdkDragContext> context = retain(state.context.get());
        // Too late to hand this drop to the engine: one left unconsumed fails.
        if (!drop(state, time)) {
            gtk_drag_finish(context.get(), FALSE, FALSE, time);
        }
    }
}

// A drag this view has not seen before: starts over, and asks for its file list.
void begin(DragState& state, GtkWidget* view, GdkDragContext* context, guint time) {
    state.context = retain(context);
    state.paths.clear();
    state.entered = false;
    state.consumed = true;
    state.pending_drop_time.reset();
    state.paths_requested = offers_uri_list(context);
    if (state.paths_requested) {
        gtk_drag_get_data(view, context, gdk_atom_intern_static_string(uri_list_target), time);
    } else {
        enter(state);
    }
}

} // namespace

gboolean drag_motion(GtkWidget* view, GdkDragContext* context, gint x, gint y, guint time,
                     gpointer data) {
    auto& state = *static_cast<DragState*>(data);
    bool consumed = true;
    guarded("drag-motion", [&] {
        const bool known = state.context.get() == context;
        state.position = position_in(view, x, y);
        if (!known) {
            begin(state, view, context, time);
            consumed = state.entered ? state.consumed : true;
        } else if (state.entered) {
            consumed =
                report(state, {.kind = DragKind::over, .paths = {}, .position = state.position});
        }
        if (consumed) {
            gdk_drag_status(context, copy_or_offered(context), time);
        }
    });
    return consumed ? TRUE : FALSE;
}

gboolean drag_drop(GtkWidget* view, GdkDragContext* context, gint x, gint y, guint time,
                   gpointer data) {
    auto& state = *static_cast<DragState*>(data);
    bool consumed = true;
    guarded("drag-drop", [&] {
        state.position = position_in(view, x, y);
        if (state.context.get() != context) {
            // A drop without a motion before it, which GTK does not send.
            begin(state, view, context, time);
        }
        if (!state.entered) {
            state.pending_drop_time = time;
            return;
        }
        consumed = drop(state, time);
    });
    return consumed ? TRUE : FALSE;
}

namespace {

// GTK also sends a leave right before the drop; that one is not a leave.
bool precedes_drop() {
    GdkEvent* current = gtk_get_current_event();
    const bool dropping = current != nullptr && current->type == GDK_DROP_START;
    if (current != nullptr) {
        gdk_event_free(current);
    }
    return dropping;
}

} // namespace

void drag_leave(GtkWidget* view, GdkDragContext* context, guint /*time*/, gpointer data) {
    auto& state = *static_cast<DragState*>(data);
    bool consumed = true;
    guarded("drag-leave", [&] {
        if (state.context.get() != context) {
            // Not a drag of this view's: the engine's, if anyone's.
            consumed = false;
            return;
        }
        if (precedes_drop()) {
            consumed = state.consumed;
            return;
        }
        state.context.reset();
        consumed = report(state, {.kind = DragKind::leave, .paths = {}, .position = std::nullopt});
    });
    if (consumed) {
        g_signal_stop_emission_by_name(view, "drag-leave");
    }
}

void drag_data_received(GtkWidget* view, GdkDragContext* context, gint /*x*/, gint /*y*/,
                        GtkSelectionData* selection, guint /*info*/, guint /*time*/,
                        gpointer data) {
    auto& state = *static_cast<DragState*>(data);
    if (state.context.get() != context || !state.paths_requested ||
        gtk_selection_data_get_target(selection) !=
            gdk_atom_intern_static_string(uri_list_target)) {
        // The engine's own request, for a drag the hook left to it.
        return;
    }
    // The answer to this view's own request: the engine never asked for it.
    g_signal_stop_emission_by_name(view, "drag-data-received");
    guarded("drag-data-received", [&] {
        state.paths_requested = false;
        const guchar* bytes = gtk_selection_data_get_data(selection);
        const gint length = gtk_selection_data_get_length(selection);
        if (bytes != nullptr && length > 0) {
            state.paths = paths_from_uri_list(std::string_view(reinterpret_cast<const char*>(bytes),
                                                               static_cast<size_t>(length)));
        }
        enter(state);
    });
}

DragState* drag_state_for(WebKitWebView* view, DropHook hook) {
    auto owned = std::make_unique<DragState>();
    owned->hook = std::move(hook);
    return tie_to_object(view, std::move(owned));
}

} // namespace palvenor::gtk
