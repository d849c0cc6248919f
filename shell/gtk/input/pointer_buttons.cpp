// SPDX-License-Identifier: MIT
#include "shell/gtk/input/pointer_buttons.h"

#include "shell/gtk/gobject_ptr.h"
#include "shell/guarded.h"
#include "shell/input/side_buttons.h"

#include <gtk/gtk.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace palvenor::gtk {

// GDK reports a double or triple click as an extra event right after the
// press that makes it one. So a press is held back until the events already
// queued have been seen, and goes to the page with the click count it turned
// out to have; its release follows with the same count.
struct SideButtonState {
    WebKitWebView* view = nullptr;
    std::optional<PointerButtonEvent> pending_press;
    guint pending_source = 0;
    int click_count = 1;

    SideButtonState() = default;
    SideButtonState(const SideButtonState&) = delete;
    SideButtonState& operator=(const SideButtonState&) = delete;
    ~SideButtonState() {
        if (pending_source != 0) {
            g_source_remove(pending_source);
        }
    }
};

namespace {

Modifiers modifiers_of(const GdkEventButton& event) {
    auto state = static_cast<GdkModifierType>(event.state);
    // Super arrives as a real modifier (Mod4); this adds its virtual name.
    gdk_keymap_add_virtual_modifiers(
        gdk_keymap_get_for_display(gdk_window_get_display(event.window)), &state);
    return {
        .control = (state & GDK_CONTROL_MASK) != 0,
        .meta = (state & GDK_SUPER_MASK) != 0,
        .shift = (state & GDK_SHIFT_MASK) != 0,
        .alt = (state & GDK_MOD1_MASK) != 0,
    };
}

PointerButtonEvent pointer_event(const GdkEventButton& event, int button, ButtonAction action,
                                 int click_count) {
    return {
        .action = action,
        .button = button,
        .x = event.x,
        .y = event.y,
        .held_buttons = held_buttons_from_x11_state(event.state),
        .click_count = click_count,
        .modifiers = modifiers_of(event),
    };
}

void send_to_page(WebKitWebView* view, const PointerButtonEvent& event) {
    if (const auto script = side_button_script(event)) {
        webkit_web_view_evaluate_javascript(view, script->data(),
                                            static_cast<gssize>(script->size()), nullptr, nullptr,
                                            nullptr, nullptr, nullptr);
    }
}

void send_pending_press(SideButtonState& state) {
    if (state.pending_source != 0) {
        g_source_remove(std::exchange(state.pending_source, 0));
    }
    if (auto press = std::exchange(state.pending_press, std::nullopt)) {
        press->click_count = state.click_count;
        send_to_page(state.view, *press);
    }
}

gboolean pending_press_due(gpointer data) {
    auto& state = *static_cast<SideButtonState*>(data);
    state.pending_source = 0;
    guarded("side button press", [&] { send_pending_press(state); });
    return G_SOURCE_REMOVE;
}

void pressed(SideButtonState& state, const GdkEventButton& event, int button) {
    switch (event.type) {
    case GDK_BUTTON_PRESS:
        send_pending_press(state);
        state.click_count = 1;
        state.pending_press = pointer_event(event, button, ButtonAction::press, 1);
        state.pending_source = g_idle_add(pending_press_due, &state);
        return;
    case GDK_2BUTTON_PRESS:
        state.click_count = 2;
        return;
    case GDK_3BUTTON_PRESS:
        state.click_count = 3;
        return;
    default:
        return;
    }
}

void released(SideButtonState& state, const GdkEventButton& event, int button) {
    send_pending_press(state);
    send_to_page(state.view,
                 pointer_event(event, button, ButtonAction::release, state.click_count));
}

} // namespace

gboolean side_button_event(GtkWidget* /*widget*/, GdkEventButton* event, gpointer data) {
    const auto button = side_button_from_x11(event->button);
    if (!button) {
        return FALSE;
    }
    guarded("side button", [&] {
        auto& state = *static_cast<SideButtonState*>(data);
        if (event->type == GDK_BUTTON_RELEASE) {
            released(state, *event, *button);
        } else {
            pressed(state, *event, *button);
        }
    });
    // The engine never sees the side buttons.
    return TRUE;
}

SideButtonState* side_button_state_for(WebKitWebView* view) {
    auto owned = std::make_unique<SideButtonState>();
    owned->view = view;
    // Freed with the view, so that no held-back press reaches a view that is going away.
    return tie_to_object(view, std::move(owned));
}

} // namespace palvenor::gtk
