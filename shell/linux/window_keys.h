// SPDX-License-Identifier: MIT
#pragma once

#include <optional>

namespace palvenor {

// The keys that have no character of their own among the window's keys.
enum class NamedKey { none, f3, f5, left, right, enter, escape };

// One key press as the window sees it once the page has left it unhandled:
// the key's name or the character it types (lower case, as the key gives it
// with the modifiers held: Shift and "=" give "+" on most layouts), and the
// modifiers held.
struct KeyPress {
    NamedKey named = NamedKey::none;
    char32_t character = 0;
    bool control = false;
    bool shift = false;
    bool alt = false;
    // The Windows or Command key.
    bool super = false;
};

// What the window does with a key the page did not handle. None of these is
// a menu item: they are the keys every browser window answers.
enum class WindowKeyAction {
    reload,
    reload_bypassing_cache,
    find,
    find_next,
    find_previous,
    back,
    forward,
};

// F5 and Control-R reload, with Shift bypassing the cache; Control-F opens the
// find bar, F3 and Shift-F3 find the next and the previous match; Alt-Left and
// Alt-Right go back and forward. Any other modifier held makes it no window
// key. No key zooms: the page's zoom is the page's own, so Control-plus,
// Control-minus and Control-0 reach the page like any other key.
std::optional<WindowKeyAction> window_key_action(const KeyPress& key);

// Whether the window answers `action` even when the page took the key. The
// engine counts every arrow key as handled, since it scrolls the page with it,
// so Alt-Left and Alt-Right never come back unhandled: the page sees them
// first, and the window goes back or forward all the same.
bool answered_even_when_taken(WindowKeyAction action);

enum class FindBarKeyAction { next, previous, close };

// The keys of the find bar's text field: Enter (or F3) finds the next match,
// Shift-Enter (or Shift-F3) the previous one, Escape closes the bar.
std::optional<FindBarKeyAction> find_bar_key_action(const KeyPress& key);

} // namespace palvenor
