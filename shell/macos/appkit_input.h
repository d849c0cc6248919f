// SPDX-License-Identifier: MIT
#pragma once

#include "shell/input/side_buttons.h"
#include "shell/window/menu_model.h"

#include <optional>
#include <string>

namespace palvenor {

// AppKit's modifier flags (NSEventModifierFlags), as events and menu items carry them.
inline constexpr unsigned long appkit_shift_flag = 1UL << 17;
inline constexpr unsigned long appkit_control_flag = 1UL << 18;
inline constexpr unsigned long appkit_option_flag = 1UL << 19;
inline constexpr unsigned long appkit_command_flag = 1UL << 20;

// AppKit numbers the side buttons 3 and 4 (NSEvent.buttonNumber), as the page
// does. Absent for every other button.
std::optional<int> side_button_from_appkit(long button_number);

// The held-buttons mask of +[NSEvent pressedMouseButtons] (bit 0 the left
// button, bit 1 the right one, bit n the button numbered n) in the layout of
// MouseEvent.buttons. Buttons beyond the forward button have no place there.
unsigned held_buttons_from_appkit(unsigned long pressed_mouse_buttons);

// The Control, Command, Shift and Option keys of an event's modifier flags.
Modifiers modifiers_from_appkit(unsigned long modifier_flags);

// A shortcut as an NSMenuItem takes it: the key equivalent and its modifier mask.
struct AppKitKeyEquivalent {
    std::string key;
    unsigned long modifier_mask = 0;

    bool operator==(const AppKitKeyEquivalent&) const = default;
};

// The lower-case key with every modifier in the mask, Shift included, so that
// Shift-Command-Z is "z" with Shift and Command. A shortcut without a key gives
// an empty key equivalent and no modifiers.
AppKitKeyEquivalent appkit_key_equivalent(const Shortcut& shortcut);

} // namespace palvenor
