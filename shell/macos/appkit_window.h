// SPDX-License-Identifier: MIT
#pragma once

#include "shell/window/main_window_spec.h"

namespace palvenor {

// AppKit's window style bits (NSWindowStyleMask).
inline constexpr unsigned long appkit_titled_style = 1UL << 0;
inline constexpr unsigned long appkit_closable_style = 1UL << 1;
inline constexpr unsigned long appkit_miniaturizable_style = 1UL << 2;
inline constexpr unsigned long appkit_resizable_style = 1UL << 3;
inline constexpr unsigned long appkit_full_size_content_view_style = 1UL << 15;

// Window levels (NSWindowLevel): a window kept above the others floats; one
// kept below sits one level under the normal windows.
inline constexpr long appkit_normal_window_level = 0;
inline constexpr long appkit_floating_window_level = 3;
inline constexpr long appkit_below_normal_window_level = -1;

// NSWindowCollectionBehaviorCanJoinAllSpaces.
inline constexpr unsigned long appkit_can_join_all_spaces = 1UL << 0;

// NSWindowSharingType: whether other programs may capture the window's contents.
inline constexpr unsigned long appkit_sharing_none = 0;
inline constexpr unsigned long appkit_sharing_read_only = 1;

// How an NSWindow is made and set up for a window's settings.
struct AppKitWindowStyle {
    unsigned long style_mask = 0;
    bool titlebar_appears_transparent = false;
    bool title_hidden = false;
    bool zoom_button_enabled = true;
    long level = appkit_normal_window_level;
    unsigned long collection_behavior = 0;
    unsigned long sharing_type = appkit_sharing_read_only;

    bool operator==(const AppKitWindowStyle&) const = default;
};

// A decorated window is titled, with a close and a minimise button as far as
// the settings allow, and its content view spans the whole window under the
// title bar; without decorations it is borderless (still resizable when
// allowed). A transparent title bar shows the content through it; the overlay
// style also hides the title, as does hidden_title. Keeping the window above
// wins over keeping it below.
AppKitWindowStyle appkit_window_style(const MainWindowSpec& window_spec);

// The web view preference "inactiveSchedulingPolicy" for a throttling policy:
// suspend 0, throttle 1, disabled 2.
int inactive_scheduling_policy(BackgroundThrottling throttling);

// The y of a window's content rectangle's bottom edge in AppKit's screen
// coordinates (the axis points up) for a content top edge `top` points below
// the top of a screen whose top edge is at `screen_top`.
double appkit_content_bottom(double top, double content_height, double screen_top);

} // namespace palvenor
