// SPDX-License-Identifier: MIT
#pragma once

#include "shell/window/main_window_spec.h"

#import <AppKit/AppKit.h>
#include <functional>

namespace palvenor::cocoa {

struct MadeWindow {
    NSWindow* window;
    // The window holds its delegate weakly: whoever keeps the window keeps this too.
    id<NSWindowDelegate> delegate;
};

// A window laid out as `window_spec` says: style, title, size and its limits,
// position (centred when none is given), level, workspaces, sharing,
// appearance, colours and tabbing. `on_close` runs once, when the window
// closes. Not shown yet.
MadeWindow make_window(const MainWindowSpec& window_spec, std::function<void()> on_close);

// Shows the window as `window_spec` says: zoomed or full screen at start,
// brought to the front and made the key window when asked.
void show_window(NSWindow* window, const MainWindowSpec& window_spec);

// The colour in sRGB, each 8-bit channel divided by 255.
NSColor* srgb_colour(const Rgba& rgba);

// Brings the application to the front.
void bring_application_to_front();

} // namespace palvenor::cocoa
