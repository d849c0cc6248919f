// SPDX-License-Identifier: MIT
#include "shell/macos/appkit_window.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace palvenor {
namespace {

// Checks how a window spec turns into AppKit window settings, along with the throttling policy
// numbers and the change from top-left to bottom-left coordinates. The style tests start from a
// default spec, change one part of it and compare the whole resulting style, so a setting that
// disturbs an unrelated field fails too. This mask is the baseline: the expected values are
// written as this mask with bits removed, or replace it where decorations are off.
constexpr unsigned long standard_style = appkit_titled_style | appkit_closable_style |
                                         appkit_miniaturizable_style | appkit_resizable_style |
                                         appkit_full_size_content_view_style;

// Each call builds a fresh spec, so changes never add up between rows. The function must not be
// empty, as calling an empty std::function throws; the default case therefore passes a lambda that
// does nothing.
MainWindowSpec spec_with(const std::function<void(MainWindowSpec&)>& change) {
    MainWindowSpec window_spec("main", *Url::parse("https://palvenor.test/"));
    change(window_spec);
    return window_spec;
}

TEST(AppKitWindow, TheDefaultWindowIsStandardWithAFullSizeContentView) {
    const auto style = appkit_window_style(spec_with([](MainWindowSpec&) {}));
    // Fields left out of the initialiser keep their defaults, so this also pins the level, sharing
    // type and zoom button of a plain window.
    EXPECT_EQ(style, (AppKitWindowStyle{.style_mask = standard_style}));
}

TEST(AppKitWindow, EachSettingChangesItsPartOfTheStyle) {
    struct Case {
        std::string name;
        std::function<void(MainWindowSpec&)> change;
        AppKitWindowStyle expected;
    };
    // Turning off resizable clears its style bit and disables the zoom button, while turning off
    // maximizable disables the button and leaves the mask alone.
    const std::vector<Case> cases = {
        {"not closable",
         [](auto& s) { s.closable = false; },
         {.style_mask = standard_style & ~appkit_closable_style}},
        {"not minimizable",
         [](auto& s) { s.minimizable = false; },
         {.style_mask = standard_style & ~appkit_miniaturizable_style}},
        {"not resizable",
         [](auto& s) { s.resizable = false; },
         {.style_mask = standard_style & ~appkit_resizable_style, .zoom_button_enabled = false}},
        {"not maximizable",
         [](auto& s) { s.maximizable = false; },
         {.style_mask = standard_style, .zoom_button_enabled = false}},
        {"no decorations",
         [](auto& s) { s.decorations = false; },
         {.style_mask = appkit_resizable_style}},
        {"no decorations, fixed size",
         [](auto& s) {
             // Without decorations the resizable bit is the one bit left, so clearing that as well
             // brings the mask to 0.
             s.decorations = false;
             s.resizable = false;
         },
         {.style_mask = 0, .zoom_button_enabled = false}},
        {"transparent title bar",
         [](auto& s) { s.title_bar_style = TitleBarStyle::transparent; },
         {.style_mask = standard_style, .titlebar_appears_transparent = true}},
        {"overlay title bar",
         [](auto& s) { s.title_bar_style = TitleBarStyle::overlay; },
         {.style_mask = standard_style,
          .titlebar_appears_transparent = true,
          .title_hidden = true}},
        {"hidden title",
         [](auto& s) { s.hidden_title = true; },
         {.style_mask = standard_style, .title_hidden = true}},
        {"always on top",
         [](auto& s) { s.always_on_top = true; },
         {.style_mask = standard_style, .level = appkit_floating_window_level}},
        {"always on bottom",
         [](auto& s) { s.always_on_bottom = true; },
         {.style_mask = standard_style, .level = appkit_below_normal_window_level}},
        {"on top wins over bottom",
         [](auto& s) {
             // Both flags are set on purpose: the result is the floating level, not a mix of the
             // two or the normal level.
             s.always_on_top = true;
             s.always_on_bottom = true;
         },
         {.style_mask = standard_style, .level = appkit_floating_window_level}},
        {"on all workspaces",
         [](auto& s) { s.visible_on_all_workspaces = true; },
         {.style_mask = standard_style, .collection_behavior = appkit_can_join_all_spaces}},
        {"content protected",
         [](auto& s) { s.content_protected = true; },
         {.style_mask = standard_style, .sharing_type = appkit_sharing_none}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(appkit_window_style(spec_with(test.change)), test.expected);
    }
}

TEST(AppKitWindow, ThrottlingPoliciesHaveThePreferenceValues) {
    // Written as plain numbers, so renumbering the policies fails here instead of passing
    // unnoticed.
    EXPECT_EQ(inactive_scheduling_policy(BackgroundThrottling::suspend), 0);
    EXPECT_EQ(inactive_scheduling_policy(BackgroundThrottling::throttle), 1);
    EXPECT_EQ(inactive_scheduling_policy(BackgroundThrottling::disabled), 2);
}

// AppKit measures y upwards, so the bottom edge is the screen's top minus the offset minus the
// height: 1000 - 100 - 780 = 120, and 2000 - 0 - 600 = 1400.
TEST(AppKitWindow, ATopLeftPositionBecomesABottomEdge) {
    // A 780-point content 100 points below the top of a 1000-point screen.
    EXPECT_DOUBLE_EQ(appkit_content_bottom(100.0, 780.0, 1000.0), 120.0);
    // A second screen above the first one has its top edge higher up.
    EXPECT_DOUBLE_EQ(appkit_content_bottom(0.0, 600.0, 2000.0), 1400.0);
}

} // namespace
} // namespace palvenor
