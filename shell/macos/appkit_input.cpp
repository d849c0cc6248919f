// SPDX-License-Identifier: MIT
#include "shell/macos/appkit_input.h"

#include "base/ascii.h"

namespace palvenor {

// Translates AppKit's mouse buttons and modifier flags into the shell's own types, and a menu
// shortcut the other way, into a key equivalent with its mask. The functions keep no state and
// work on plain numbers, so they need no AppKit objects.
std::optional<int> side_button_from_appkit(long button_number) {
    if (button_number == back_button || button_number == forward_button) {
        return static_cast<int>(button_number);
    }
    return std::nullopt;
}

// Each known bit is tested by itself, so buttons held together add up: 9 (bits 0 and 3) gives the
// primary and back bits. Bit 5 and above are dropped.
unsigned held_buttons_from_appkit(unsigned long pressed_mouse_buttons) {
    constexpr unsigned long left = 1UL << 0;
    constexpr unsigned long right = 1UL << 1;
    constexpr unsigned long middle = 1UL << 2;
    constexpr unsigned long back = 1UL << 3;
    constexpr unsigned long forward = 1UL << 4;
    unsigned held = 0;
    if (pressed_mouse_buttons & left) {
        held |= primary_button_bit;
    }
    if (pressed_mouse_buttons & right) {
        held |= secondary_button_bit;
    }
    if (pressed_mouse_buttons & middle) {
        held |= middle_button_bit;
    }
    if (pressed_mouse_buttons & back) {
        held |= back_button_bit;
    }
    if (pressed_mouse_buttons & forward) {
        held |= forward_button_bit;
    }
    return held;
}

Modifiers modifiers_from_appkit(unsigned long modifier_flags) {
    return {
        .control = (modifier_flags & appkit_control_flag) != 0,
        .meta = (modifier_flags & appkit_command_flag) != 0,
        .shift = (modifier_flags & appkit_shift_flag) != 0,
        .alt = (modifier_flags & appkit_option_flag) != 0,
    };
}

AppKitKeyEquivalent appkit_key_equivalent(const Shortcut& shortcut) {
    // Returns before the modifiers are read, so a shortcut with modifiers but no key still gives a
    // zero mask.
    if (shortcut.key == '\0') {
        return {};
    }
    // AppKit takes an upper-case key equivalent to imply Shift, so the case is removed here and
    // Shift is carried by the mask alone.
    const char key = ascii_lower(shortcut.key);
    unsigned long mask = 0;
    if (shortcut.command) {
        mask |= appkit_command_flag;
    }
    if (shortcut.option) {
        mask |= appkit_option_flag;
    }
    if (shortcut.control) {
        mask |= appkit_control_flag;
    }
    if (shortcut.shift) {
        mask |= appkit_shift_flag;
    }
    return {.key = std::string(1, key), .modifier_mask = mask};
}

} // namespace palvenor
