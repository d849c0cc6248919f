// SPDX-License-Identifier: MIT
#include "shell/gtk/input/key_press.h"

namespace palvenor::gtk {

namespace {

// Translates a GDK key event into the KeyPress that the window's key table and the find bar look
// up. Keypad and ISO variants fold into one named key, and keys not listed give none, leaving them
// to be told apart by character.
NamedKey named_key(guint keyval) {
    switch (keyval) {
    case GDK_KEY_F3:
        return NamedKey::f3;
    case GDK_KEY_F5:
        return NamedKey::f5;
    case GDK_KEY_Left:
    case GDK_KEY_KP_Left:
        return NamedKey::left;
    case GDK_KEY_Right:
    case GDK_KEY_KP_Right:
        return NamedKey::right;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
        return NamedKey::enter;
    case GDK_KEY_Escape:
        return NamedKey::escape;
    default:
        return NamedKey::none;
    }
}

} // namespace

// Lowercasing makes the character independent of Shift: Control+Shift+F gives "f" with control and
// shift both set.
KeyPress key_press_of(const GdkEventKey* event) {
    const auto state = event->state;
    return {
        .named = named_key(event->keyval),
        // The keypad's keys type their characters too ("+", "-", "0").
        .character = gdk_keyval_to_unicode(gdk_keyval_to_lower(event->keyval)),
        .control = (state & GDK_CONTROL_MASK) != 0,
        .shift = (state & GDK_SHIFT_MASK) != 0,
        .alt = (state & GDK_MOD1_MASK) != 0,
        .super = (state & (GDK_SUPER_MASK | GDK_META_MASK)) != 0,
    };
}

} // namespace palvenor::gtk
