// SPDX-License-Identifier: MIT
#pragma once

#include "shell/web_view_hooks.h"

#import <AppKit/AppKit.h>

namespace palvenor::cocoa {

// Gives `hook` one drag over `view` as a drag event: enter and drop with the
// file paths on the dragging pasteboard and the pointer position, over with
// the position, leave with nothing. The position's origin is the view's
// top-left corner. True when the hook consumed the drag, which then must not
// reach the engine.
bool report_drag(const DropHook& hook, NSView* view, id<NSDraggingInfo> drag, DragKind kind);

} // namespace palvenor::cocoa
