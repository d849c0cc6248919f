// SPDX-License-Identifier: MIT
#include "shell/linux/window_keys.h"

#include <gtest/gtest.h>

#include <vector>

namespace palvenor {
namespace {

using enum WindowKeyAction;

// Checks how key presses turn into actions, for the window and for its find bar. The small helpers
// build a press from a character or a named key and then add modifiers, so that each table row
// reads like the shortcut it stands for. The tables go through window_key_action() and
// find_bar_key_action(), where no value means that the key is not theirs. A further test covers
// which window actions still count once the page has taken the key.
KeyPress character(char32_t c) {
    return {.character = c};
}

KeyPress named(NamedKey key) {
    return {.named = key};
}

// Works on its own copy of the press and sets one flag for each letter, so "cs" gives Control and
// Shift together and the order of letters does not matter.
KeyPress with(KeyPress key, const char* modifiers) {
    for (const char* m = modifiers; *m != '\0'; ++m) {
        switch (*m) {
        case 'c':
            key.control = true;
            break;
        case 's':
            key.shift = true;
            break;
        case 'a':
            key.alt = true;
            break;
        case 'w':
            key.super = true;
            break;
        default:
            // Fails the test but does not stop it, so a mistyped letter in a table cannot pass as
            // a press without that modifier. The tables are built before their loops run, so the
            // message carries no case name.
            ADD_FAILURE() << "unknown modifier " << *m;
        }
    }
    return key;
}

struct KeyCase {
    const char* name;
    KeyPress key;
    std::optional<WindowKeyAction> action;
};

TEST(WindowKeys, TheBrowserKeysAndNothingElse) {
    // Modifiers must match exactly: Control-R reloads and Shift turns that into a reload bypassing
    // the cache, but adding Alt or Super leaves no action. Letters are given in lower case even
    // with Shift, which is told by its flag alone.
    const std::vector<KeyCase> cases = {
        {"F5", named(NamedKey::f5), reload},
        {"Shift-F5", with(named(NamedKey::f5), "s"), reload_bypassing_cache},
        {"Control-F5", with(named(NamedKey::f5), "c"), std::nullopt},
        {"Alt-F5", with(named(NamedKey::f5), "a"), std::nullopt},
        {"Control-R", with(character(U'r'), "c"), reload},
        {"Control-Shift-R", with(character(U'r'), "cs"), reload_bypassing_cache},
        {"Control-Alt-R", with(character(U'r'), "ca"), std::nullopt},
        {"Super-Control-R", with(character(U'r'), "cw"), std::nullopt},
        {"R", character(U'r'), std::nullopt},
        // No key zooms: these are the page's.
        {"Control-plus", with(character(U'+'), "c"), std::nullopt},
        {"Control-Shift-plus", with(character(U'+'), "cs"), std::nullopt},
        {"Control-equals", with(character(U'='), "c"), std::nullopt},
        {"Control-minus", with(character(U'-'), "c"), std::nullopt},
        {"Control-0", with(character(U'0'), "c"), std::nullopt},
        {"Control-underscore", with(character(U'_'), "cs"), std::nullopt},
        {"Control-1", with(character(U'1'), "c"), std::nullopt},
        {"Control-F", with(character(U'f'), "c"), find},
        {"Control-Shift-F", with(character(U'f'), "cs"), std::nullopt},
        {"F", character(U'f'), std::nullopt},
        {"F3", named(NamedKey::f3), find_next},
        {"Shift-F3", with(named(NamedKey::f3), "s"), find_previous},
        {"Control-F3", with(named(NamedKey::f3), "c"), std::nullopt},
        {"Alt-Left", with(named(NamedKey::left), "a"), back},
        {"Alt-Right", with(named(NamedKey::right), "a"), forward},
        {"Left", named(NamedKey::left), std::nullopt},
        {"Control-Alt-Left", with(named(NamedKey::left), "ca"), std::nullopt},
        {"Alt-Shift-Right", with(named(NamedKey::right), "as"), std::nullopt},
        {"Enter", named(NamedKey::enter), std::nullopt},
        {"Escape", named(NamedKey::escape), std::nullopt},
        // The menu's own shortcuts stay the menu's.
        {"Control-Q", with(character(U'q'), "c"), std::nullopt},
        {"Control-W", with(character(U'w'), "c"), std::nullopt},
        {"Control-H", with(character(U'h'), "c"), std::nullopt},
        {"Control-Shift-Z", with(character(U'z'), "cs"), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both sides are optionals, so a row without an action fails if the key gives any action
        // at all.
        EXPECT_EQ(window_key_action(c.key), c.action);
    }
}

TEST(WindowKeys, OnlyBackAndForwardAreAnsweredWhenThePageTookTheKey) {
    // These are the seven actions that the table above expects from keys; a new one has to be
    // added here by hand to be covered.
    for (auto action :
         {reload, reload_bypassing_cache, find, find_next, find_previous, back, forward}) {
        SCOPED_TRACE(static_cast<int>(action));
        // The expected value is worked out for each action: true for back and forward, false for
        // the other five.
        EXPECT_EQ(answered_even_when_taken(action), action == back || action == forward);
    }
}

// The find bar reads keys by its own rules: Enter and Escape, which do nothing for the window, act
// here, while F5 gives no action. Shift reverses the direction of Enter and F3, but Shift-Escape
// does not close.
TEST(FindBarKeys, EnterAndF3FindEscapeCloses) {
    using enum FindBarKeyAction;
    const std::vector<std::tuple<const char*, KeyPress, std::optional<FindBarKeyAction>>> cases = {
        {"Enter", named(NamedKey::enter), next},
        {"Shift-Enter", with(named(NamedKey::enter), "s"), previous},
        {"F3", named(NamedKey::f3), next},
        {"Shift-F3", with(named(NamedKey::f3), "s"), previous},
        {"Escape", named(NamedKey::escape), close},
        {"Shift-Escape", with(named(NamedKey::escape), "s"), std::nullopt},
        {"Control-Enter", with(named(NamedKey::enter), "c"), std::nullopt},
        {"Alt-Enter", with(named(NamedKey::enter), "a"), std::nullopt},
        {"a", character(U'a'), std::nullopt},
        {"F5", named(NamedKey::f5), std::nullopt},
    };
    for (const auto& [name, key, action] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(find_bar_key_action(key), action);
    }
}

} // namespace
} // namespace palvenor
