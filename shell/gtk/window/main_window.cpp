// SPDX-License-Identifier: MIT
#include "shell/gtk/window/main_window.h"

#include "shell/gtk/gobject_ptr.h"
#include "shell/guarded.h"

#include <cmath>
#include <limits>
#include <memory>

namespace palvenor::gtk {

namespace {

int pixels(double logical) {
    return static_cast<int>(std::lround(logical));
}

void set_size_limits(GtkWindow* window, const MainWindowSpec& window_spec) {
    GdkGeometry geometry{};
    int hints = 0;
    if (window_spec.min_width || window_spec.min_height) {
        geometry.min_width = pixels(window_spec.min_width.value_or(0.0));
        geometry.min_height = pixels(window_spec.min_height.value_or(0.0));
        hints |= GDK_HINT_MIN_SIZE;
    }
    if (window_spec.max_width || window_spec.max_height) {
        constexpr double unlimited = std::numeric_limits<short>::max();
        geometry.max_width = pixels(window_spec.max_width.value_or(unlimited));
        geometry.max_height = pixels(window_spec.max_height.value_or(unlimited));
        hints |= GDK_HINT_MAX_SIZE;
    }
    if (hints != 0) {
        gtk_window_set_geometry_hints(window, nullptr, &geometry,
                                      static_cast<GdkWindowHints>(hints));
    }
}

gboolean page_first(GtkWidget* widget, GdkEventKey* event, gpointer window_keys) {
    auto* window = GTK_WINDOW(widget);
    // The web view takes the key and hands it to the page. A key the page does
    // not handle comes back here, and the web view lets it through this time.
    const auto focus =
        gtk_window_propagate_key_event(window, event) ? KeyTaken::by_focus : KeyTaken::not_taken;
    bool answered = false;
    guarded("window key",
            [&] { answered = (*static_cast<WindowKeyHandler*>(window_keys))(event, focus); });
    if (!answered && focus == KeyTaken::not_taken) {
        gtk_window_activate_key(window, event);
    }
    // Handled either way: the window's own handler would offer the key to the
    // page a second time.
    return TRUE;
}

// A click that arrives this soon after the window became active is the click
// that activated it (the window manager sets the focus before it passes the
// click on).
constexpr gint64 activating_click_window_us = 150'000;

struct FirstClickState {
    gint64 activated_at_us = 0;
    guint swallowed_button = 0;
};

void note_activation(GObject* object, GParamSpec* /*property*/, gpointer data) {
    if (gtk_window_is_active(GTK_WINDOW(object))) {
        static_cast<FirstClickState*>(data)->activated_at_us = g_get_monotonic_time();
    }
}

gboolean first_click_press(GtkWidget* page, GdkEventButton* event, gpointer data) {
    auto* state = static_cast<FirstClickState*>(data);
    auto* window = GTK_WINDOW(gtk_widget_get_toplevel(page));
    const bool just_activated =
        g_get_monotonic_time() - state->activated_at_us < activating_click_window_us;
    if (event->type != GDK_BUTTON_PRESS || (gtk_window_is_active(window) && !just_activated)) {
        return FALSE;
    }
    state->swallowed_button = event->button;
    state->activated_at_us = 0;
    gtk_window_present_with_time(window, event->time);
    return TRUE;
}

gboolean first_click_release(GtkWidget* /*page*/, GdkEventButton* event, gpointer data) {
    auto* state = static_cast<FirstClickState*>(data);
    if (state->swallowed_button == 0 || event->button != state->swallowed_button) {
        return FALSE;
    }
    state->swallowed_button = 0;
    return TRUE;
}

} // namespace

GtkWindow* make_window(GtkApplication* app, const MainWindowSpec& window_spec) {
    auto* window = GTK_WINDOW(gtk_application_window_new(app));
    // The title is the window's own: the page's title never reaches the window.
    gtk_window_set_title(window, window_spec.hidden_title ? "" : window_spec.title.c_str());
    gtk_window_set_default_size(window, pixels(window_spec.width), pixels(window_spec.height));
    set_size_limits(window, window_spec);
    if (window_spec.x && window_spec.y) {
        gtk_window_move(window, pixels(*window_spec.x), pixels(*window_spec.y));
    } else {
        gtk_window_set_position(window, GTK_WIN_POS_CENTER);
    }
    gtk_window_set_resizable(window, window_spec.resizable);
    gtk_window_set_decorated(window, window_spec.decorations);
    gtk_window_set_deletable(window, window_spec.closable);
    gtk_window_set_accept_focus(window, window_spec.focusable);
    gtk_window_set_focus_on_map(window, window_spec.focus);
    gtk_window_set_keep_above(window, window_spec.always_on_top);
    gtk_window_set_keep_below(window, window_spec.always_on_bottom);
    if (window_spec.visible_on_all_workspaces) {
        gtk_window_stick(window);
    }
    return window;
}

void route_keys_to_page_first(GtkWindow* window, WindowKeyHandler window_keys) {
    auto* handler =
        tie_to_object(window, std::make_unique<WindowKeyHandler>(std::move(window_keys)));
    g_signal_connect(window, "key-press-event", G_CALLBACK(page_first), handler);
}

void activate_on_first_click(GtkWindow* window, GtkWidget* page) {
    // The state lives as long as the window, which outlives the page in it.
    auto* state = tie_to_object(window, std::make_unique<FirstClickState>());
    g_signal_connect(window, "notify::is-active", G_CALLBACK(note_activation), state);
    g_signal_connect(page, "button-press-event", G_CALLBACK(first_click_press), state);
    g_signal_connect(page, "button-release-event", G_CALLBACK(first_click_release), state);
}

void show_window(GtkWindow* window, const MainWindowSpec& window_spec) {
    if (window_spec.maximized) {
        gtk_window_maximize(window);
    }
    if (window_spec.fullscreen) {
        gtk_window_fullscreen(window);
    }
    if (!window_spec.visible) {
        return;
    }
    gtk_widget_show_all(GTK_WIDGET(window));
    if (window_spec.focus) {
        gtk_window_present(window);
    }
}

} // namespace palvenor::gtk
