// SPDX-License-Identifier: MIT
#include "shell/macos/appkit_input.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace palvenor {
namespace {

// Checks the translation between AppKit's numbers and the shell's own input types, in both
// directions: button numbers, button masks and modifier flags coming in, menu shortcuts going out.
// Most tests walk a table of inputs and expected results, with a trace that names the failing row.
// The last one runs the real default menu through the shortcut conversion instead, so a menu entry
// added later is covered without a new row.
TEST(AppKitInput, OnlyButtonsThreeAndFourAreSideButtons) {
    // The rows 2 and 5 sit just outside the accepted range 3 to 4, and -1 checks that a negative
    // number gives no button.
    const std::vector<std::pair<long, std::optional<int>>> cases = {
        {3, 3},
        {4, 4},
        {0, std::nullopt},
        {1, std::nullopt},
        {2, std::nullopt},
        {5, std::nullopt},
        {-1, std::nullopt},
    };
    for (const auto& [number, expected] : cases) {
        SCOPED_TRACE(number);
        EXPECT_EQ(side_button_from_appkit(number), expected);
    }
}

TEST(AppKitInput, PressedButtonsGiveThePageMask) {
    // Bit n of the input stands for button n, and bits combine: 1 | 16 = 17 gives primary plus
    // forward. The last row, 32 + 512 = 544, has no known bit and gives 0.
    const std::vector<std::pair<unsigned long, unsigned>> cases = {
        {0, 0},
        {1UL << 0, primary_button_bit},
        {1UL << 1, secondary_button_bit},
        {1UL << 2, middle_button_bit},
        {1UL << 3, back_button_bit},
        {1UL << 4, forward_button_bit},
        {(1UL << 0) | (1UL << 4), primary_button_bit | forward_button_bit},
        // Buttons beyond the fifth have no bit in MouseEvent.buttons.
        {(1UL << 5) | (1UL << 9), 0},
    };
    for (const auto& [pressed, expected] : cases) {
        SCOPED_TRACE(pressed);
        EXPECT_EQ(held_buttons_from_appkit(pressed), expected);
    }
}

TEST(AppKitInput, ModifierFlagsGiveTheFourKeys) {
    struct Case {
        unsigned long flags;
        bool control, meta, shift, alt;
    };
    // The last row sets bits 0 to 16, 0x1FFFF in total, and still expects no key, so the
    // conversion must test each flag's own bit and not merely whether the value is non-zero.
    const std::vector<Case> cases = {
        {0, false, false, false, false},
        {appkit_control_flag, true, false, false, false},
        {appkit_command_flag, false, true, false, false},
        {appkit_shift_flag, false, false, true, false},
        {appkit_option_flag, false, false, false, true},
        {appkit_command_flag | appkit_shift_flag, false, true, true, false},
        // Caps Lock (1 << 16) and the device-dependent low bits are none of them.
        {(1UL << 16) | 0xFFFFUL, false, false, false, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.flags);
        const auto modifiers = modifiers_from_appkit(test.flags);
        EXPECT_EQ(modifiers.control, test.control);
        EXPECT_EQ(modifiers.meta, test.meta);
        EXPECT_EQ(modifiers.shift, test.shift);
        EXPECT_EQ(modifiers.alt, test.alt);
    }
}

TEST(AppKitInput, ShortcutsBecomeKeyEquivalents) {
    // A shortcut without a key gives an empty string and a zero mask, even with command set. The
    // 'W' row shows that a capital is lowered to "w" and adds no Shift; Shift comes from its own
    // field.
    const std::vector<std::pair<Shortcut, AppKitKeyEquivalent>> cases = {
        {{.command = true, .key = 'q'}, {"q", appkit_command_flag}},
        {{.command = true, .shift = true, .key = 'z'},
         {"z", appkit_command_flag | appkit_shift_flag}},
        {{.command = true, .option = true, .key = 'h'},
         {"h", appkit_command_flag | appkit_option_flag}},
        {{.command = true, .control = true, .key = 'f'},
         {"f", appkit_command_flag | appkit_control_flag}},
        // An upper-case key would imply Shift to AppKit; only the mask says so.
        {{.command = true, .key = 'W'}, {"w", appkit_command_flag}},
        {{.command = true}, {"", 0}},
    };
    for (const auto& [shortcut, expected] : cases) {
        SCOPED_TRACE(shortcut.key);
        EXPECT_EQ(appkit_key_equivalent(shortcut), expected);
    }
}

TEST(AppKitInput, EveryShortcutOfTheDefaultMenuHasAKeyEquivalent) {
    for (const auto& submenu : default_menu("Palvenor", "0.1.0")) {
        for (const auto& entry : submenu.entries) {
            const auto* item = std::get_if<MenuItem>(&entry.value);
            // Entries that hold another alternative give a null pointer, which must be tested
            // before the shortcut is read.
            if (item == nullptr || !item->shortcut) {
                continue;
            }
            SCOPED_TRACE(item->title);
            const auto equivalent = appkit_key_equivalent(*item->shortcut);
            // An empty key is how the conversion reports "no shortcut", so a size of one rules
            // that out.
            EXPECT_EQ(equivalent.key.size(), 1U);
            // Tests the one bit, so a shortcut may carry other modifiers as long as Command is
            // among them.
            EXPECT_NE(equivalent.modifier_mask & appkit_command_flag, 0U);
        }
    }
}

} // namespace
} // namespace palvenor
