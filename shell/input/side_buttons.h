// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

namespace palvenor {

enum class ButtonAction { press, release };

// The side pointer buttons, numbered as the page's MouseEvent.button sees them.
inline constexpr int back_button = 3;
inline constexpr int forward_button = 4;

// Bits of a held-buttons mask, in the layout of MouseEvent.buttons.
inline constexpr unsigned primary_button_bit = 1U << 0;
inline constexpr unsigned secondary_button_bit = 1U << 1;
inline constexpr unsigned middle_button_bit = 1U << 2;
inline constexpr unsigned back_button_bit = 1U << 3;
inline constexpr unsigned forward_button_bit = 1U << 4;

struct Modifiers {
    bool control = false;
    // Command on macOS, Super on Linux.
    bool meta = false;
    bool shift = false;
    // Option on macOS, Alt on Linux.
    bool alt = false;
};

// One press or release of a pointer button over the web view.
struct PointerButtonEvent {
    ButtonAction action = ButtonAction::press;
    // The button as the page numbers it (see side_button_from_x11).
    int button = 0;
    // The pointer in the view's coordinates, origin at the top left.
    double x = 0;
    double y = 0;
    // The other buttons held at that moment, in the layout of MouseEvent.buttons.
    // The event's own button is added on press and left out on release.
    unsigned held_buttons = 0;
    int click_count = 1;
    Modifiers modifiers = {};
};

// X11 numbers the side buttons 8 and 9; the page numbers them 3 and 4.
// Absent for every other X11 button.
std::optional<int> side_button_from_x11(unsigned x11_button);

// The held-buttons mask of an X11 pointer state (Button1Mask... in bits 8 to
// 10), in the layout of MouseEvent.buttons. X11 has no state bits for the
// side buttons.
unsigned held_buttons_from_x11_state(unsigned x11_state);

// The script that hands a side-button press or release to the page: a
// "mousedown" or "mouseup" MouseEvent with every field set, dispatched to the
// element under the pointer (the document when there is none); on release, when
// the page did not prevent the default, one step back (button 3) or forward
// (button 4) in history. Absent for every other button: those go to the
// engine's own handling.
std::optional<std::string> side_button_script(const PointerButtonEvent& event);

} // namespace palvenor
