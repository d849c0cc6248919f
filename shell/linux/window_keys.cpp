// SPDX-License-Identifier: MIT
#include "shell/linux/window_keys.h"

namespace palvenor {

namespace {

// Neither Control, Alt nor Super: a plain key, with or without Shift.
bool plain(const KeyPress& key) {
    return !key.control && !key.alt && !key.super;
}

bool control_only(const KeyPress& key) {
    return key.control && !key.alt && !key.super;
}

// The caller has already ruled out Alt and Super and made sure of Control, so Shift is the only
// modifier left to decide here.
std::optional<WindowKeyAction> control_key_action(const KeyPress& key) {
    using enum WindowKeyAction;
    // Only lower-case characters match; Shift is read from its own flag, not from the character's
    // case.
    switch (key.character) {
    case U'r':
        return key.shift ? reload_bypassing_cache : reload;
    case U'f':
        // The explicit optional gives both branches a common type, which std::nullopt and a bare
        // enumerator lack.
        return key.shift ? std::nullopt : std::optional(find);
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<WindowKeyAction> window_key_action(const KeyPress& key) {
    using enum WindowKeyAction;
    switch (key.named) {
    case NamedKey::f5:
        return plain(key) ? std::optional(key.shift ? reload_bypassing_cache : reload)
                          : std::nullopt;
    case NamedKey::f3:
        return plain(key) ? std::optional(key.shift ? find_previous : find_next) : std::nullopt;
    case NamedKey::left:
    case NamedKey::right:
        // Alt must be held alone: a plain arrow and Control-Alt-Left alike give no action.
        if (!key.alt || key.control || key.shift || key.super) {
            return std::nullopt;
        }
        return key.named == NamedKey::left ? back : forward;
    case NamedKey::enter:
    case NamedKey::escape:
        return std::nullopt;
    // The character counts only when the key has no name, so a named key is decided above whatever
    // its character field holds.
    case NamedKey::none:
        return control_only(key) ? control_key_action(key) : std::nullopt;
    }
    // Each enumerator returns above; this covers a value outside the enumeration.
    return std::nullopt;
}

bool answered_even_when_taken(WindowKeyAction action) {
    return action == WindowKeyAction::back || action == WindowKeyAction::forward;
}

std::optional<FindBarKeyAction> find_bar_key_action(const KeyPress& key) {
    using enum FindBarKeyAction;
    // With Control, Alt and Super gone, the cases below need to look only at Shift: Shift-Enter
    // gives previous, Shift-Escape nothing.
    if (!plain(key)) {
        return std::nullopt;
    }
    switch (key.named) {
    case NamedKey::enter:
    case NamedKey::f3:
        return key.shift ? previous : next;
    case NamedKey::escape:
        return key.shift ? std::nullopt : std::optional(close);
    default:
        return std::nullopt;
    }
}

} // namespace palvenor
