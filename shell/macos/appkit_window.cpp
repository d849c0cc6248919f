// SPDX-License-Identifier: MIT
#include "shell/macos/appkit_window.h"

namespace palvenor {

// Turns a window's settings into the plain numbers and flags an NSWindow is set up with, and does
// two smaller conversions: a throttling policy to its preference number, and a top-down position
// to AppKit's upward axis. Each result depends on the arguments alone.
AppKitWindowStyle appkit_window_style(const MainWindowSpec& window_spec) {
    AppKitWindowStyle style;
    if (window_spec.decorations) {
        style.style_mask = appkit_titled_style | appkit_full_size_content_view_style;
        if (window_spec.closable) {
            style.style_mask |= appkit_closable_style;
        }
        if (window_spec.minimizable) {
            style.style_mask |= appkit_miniaturizable_style;
        }
    }
    // Outside the decorations branch, so an undecorated resizable window gets the resizable bit
    // and no other.
    if (window_spec.resizable) {
        style.style_mask |= appkit_resizable_style;
    }
    style.titlebar_appears_transparent = window_spec.title_bar_style != TitleBarStyle::visible;
    style.title_hidden =
        window_spec.hidden_title || window_spec.title_bar_style == TitleBarStyle::overlay;
    // Zooming changes the window's size, so a maximizable window that may not be resized has the
    // button disabled.
    style.zoom_button_enabled = window_spec.maximizable && window_spec.resizable;
    if (window_spec.always_on_top) {
        style.level = appkit_floating_window_level;
    } else if (window_spec.always_on_bottom) {
        style.level = appkit_below_normal_window_level;
    }
    if (window_spec.visible_on_all_workspaces) {
        style.collection_behavior |= appkit_can_join_all_spaces;
    }
    style.sharing_type =
        window_spec.content_protected ? appkit_sharing_none : appkit_sharing_read_only;
    return style;
}

int inactive_scheduling_policy(BackgroundThrottling throttling) {
    switch (throttling) {
    case BackgroundThrottling::suspend:
        return 0;
    case BackgroundThrottling::throttle:
        return 1;
    case BackgroundThrottling::disabled:
        return 2;
    }
    // A value outside the enumeration falls back to throttle's number.
    return 1;
}

double appkit_content_bottom(double top, double content_height, double screen_top) {
    // With the screen's top at 900, a content top 100 points down and a height of 600, the bottom
    // edge is at 200.
    return screen_top - top - content_height;
}

} // namespace palvenor
