// SPDX-License-Identifier: MIT
#include "shell/cocoa/input/file_drops.h"

#include "shell/cocoa/strings.h"
#include "shell/guarded.h"
#include "shell/input/drag_events.h"

#include <string>
#include <vector>

namespace palvenor::cocoa {

namespace {

// The pasteboard's file-name list; a pasteboard without one gives no paths.
std::vector<std::string> dragged_paths(id<NSDraggingInfo> drag) {
    std::vector<std::string> paths;
    id names = [[drag draggingPasteboard] propertyListForType:NSFilenamesPboardType];
    if (![names isKindOfClass:[NSArray class]]) {
        return paths;
    }
    for (id name in (NSArray*)names) {
        if ([name isKindOfClass:[NSString class]]) {
            paths.push_back(std_string((NSString*)name));
        }
    }
    return paths;
}

} // namespace

bool report_drag(const DropHook& hook, NSView* view, id<NSDraggingInfo> drag, DragKind kind) {
    bool consumed = false;
    guarded("drag", [&] {
        DragEvent event{.kind = kind};
        if (kind != DragKind::leave) {
            // The drag's location is in the window's coordinates; the view's
            // own have their origin at the bottom left unless it is flipped.
            const NSPoint location = [view convertPoint:[drag draggingLocation] fromView:nil];
            event.position = drag_position(location.x, location.y, NSHeight([view bounds]),
                                           [view isFlipped] ? YAxis::down : YAxis::up);
        }
        if (kind == DragKind::enter || kind == DragKind::drop) {
            event.paths = dragged_paths(drag);
        }
        consumed = hook(event);
    });
    return consumed;
}

} // namespace palvenor::cocoa
