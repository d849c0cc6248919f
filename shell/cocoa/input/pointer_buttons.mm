// SPDX-License-Identifier: MIT
#include "shell/cocoa/input/pointer_buttons.h"

#include "shell/cocoa/strings.h"
#include "shell/macos/appkit_input.h"

namespace palvenor::cocoa {

bool send_side_button(WKWebView* view, NSEvent* event, ButtonAction action) {
    const auto button = side_button_from_appkit([event buttonNumber]);
    if (!button) {
        return false;
    }
    // The page measures from the view's top-left corner.
    const NSPoint point = [view convertPoint:[event locationInWindow] fromView:nil];
    const double y = [view isFlipped] ? point.y : NSHeight([view bounds]) - point.y;
    const PointerButtonEvent pointer{
        .action = action,
        .button = *button,
        .x = point.x,
        .y = y,
        .held_buttons = held_buttons_from_appkit([NSEvent pressedMouseButtons]),
        .click_count = static_cast<int>([event clickCount]),
        .modifiers = modifiers_from_appkit([event modifierFlags]),
    };
    if (const auto script = side_button_script(pointer)) {
        [view evaluateJavaScript:ns_string(*script) completionHandler:nil];
    }
    return true;
}

} // namespace palvenor::cocoa
