// SPDX-License-Identifier: MIT
#include "shell/input/side_buttons.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace palvenor {

namespace {

// A pointer coordinate as the page's integer coordinates: truncated, and kept
// within 0 and the largest 32-bit integer (a pointer grabbed outside the view
// can report negative positions).
long long page_coordinate(double value) {
    constexpr double largest = std::numeric_limits<std::int32_t>::max();
    // Written as a negated comparison so that a NaN also gives 0. Example: -5 gives 0 and 12.9
    // gives 12.
    if (!(value > 0)) {
        return 0;
    }
    return static_cast<long long>(std::trunc(std::min(value, largest)));
}

unsigned button_bit(int button) {
    // Anything but the back button counts as forward, so callers must pass one of the two;
    // side_button_script checks this first.
    return button == back_button ? back_button_bit : forward_button_bit;
}

// A mouse event's buttons field describes the state after the change. The button's own bit is
// therefore set on a press and cleared on a release, whether or not held_buttons already reflects
// it.
unsigned buttons_after(const PointerButtonEvent& event) {
    const unsigned own = button_bit(event.button);
    return event.action == ButtonAction::press ? event.held_buttons | own
                                               : event.held_buttons & ~own;
}

const char* boolean(bool value) {
    return value ? "true" : "false";
}

} // namespace

std::optional<int> side_button_from_x11(unsigned x11_button) {
    // X11 uses 4 to 7 for scrolling, so the side buttons start at 8.
    switch (x11_button) {
    case 8:
        return back_button;
    case 9:
        return forward_button;
    default:
        return std::nullopt;
    }
}

// X11 numbers the middle button 2 and the right one 3, while the page's mask puts right before
// middle, so each bit is mapped by itself. Example: state 1280 (256 + 1024) gives the primary and
// secondary bits. The X11 state has no bits for the side buttons.
unsigned held_buttons_from_x11_state(unsigned x11_state) {
    constexpr unsigned button1_mask = 1U << 8;  // left
    constexpr unsigned button2_mask = 1U << 9;  // middle
    constexpr unsigned button3_mask = 1U << 10; // right
    unsigned held = 0;
    if (x11_state & button1_mask) {
        held |= primary_button_bit;
    }
    if (x11_state & button3_mask) {
        held |= secondary_button_bit;
    }
    if (x11_state & button2_mask) {
        held |= middle_button_bit;
    }
    return held;
}

std::optional<std::string> side_button_script(const PointerButtonEvent& event) {
    if (event.button != back_button && event.button != forward_button) {
        return std::nullopt;
    }
    const bool release = event.action == ButtonAction::release;
    const auto& keys = event.modifiers;
    // The function scope keeps these constants out of the page's globals, where a second run would
    // fail on declaring them again.
    std::string script = "(() => {\n";
    script += "const x = " + std::to_string(page_coordinate(event.x)) + ";\n";
    script += "const y = " + std::to_string(page_coordinate(event.y)) + ";\n";
    // No element is found when the point lies outside the viewport; the document then receives the
    // event.
    script += "const target = document.elementFromPoint(x, y) || document;\n";
    script += std::string("const event = new MouseEvent(\"") + (release ? "mouseup" : "mousedown") +
              "\", {\n";
    script += "view: window,\n";
    script += "button: " + std::to_string(event.button) + ",\n";
    script += "buttons: " + std::to_string(buttons_after(event)) + ",\n";
    script += "clientX: x,\nclientY: y,\n";
    script += "screenX: window.screenX + x,\nscreenY: window.screenY + y,\n";
    script += "detail: " + std::to_string(event.click_count) + ",\n";
    // Being cancelable is what lets a listener's preventDefault show up in defaultPrevented below;
    // composed lets the event cross shadow roots.
    script += "bubbles: true,\ncancelable: true,\ncomposed: true,\n";
    script += std::string("ctrlKey: ") + boolean(keys.control) + ",\n";
    script += std::string("metaKey: ") + boolean(keys.meta) + ",\n";
    script += std::string("shiftKey: ") + boolean(keys.shift) + ",\n";
    script += std::string("altKey: ") + boolean(keys.alt) + ",\n";
    script += "});\n";
    // The constructor cannot set these: the engine computes them from the
    // event's target and the page's scroll position. Own properties on the
    // event hide those getters, so every listener reads the pointer's position.
    script += "for (const name of [\"x\", \"pageX\", \"layerX\"]) "
              "Object.defineProperty(event, name, {value: x, enumerable: true});\n";
    script += "for (const name of [\"y\", \"pageY\", \"layerY\"]) "
              "Object.defineProperty(event, name, {value: y, enumerable: true});\n";
    script += "target.dispatchEvent(event);\n";
    // Dispatch is synchronous, so the listeners have already run by now. Only the release moves
    // through the history, and a page that cancels the mouseup stays where it is; cancelling the
    // mousedown has no effect on this.
    if (release) {
        script += std::string("if (!event.defaultPrevented) window.history.") +
                  (event.button == back_button ? "back" : "forward") + "();\n";
    }
    script += "})();\n";
    return script;
}

} // namespace palvenor
