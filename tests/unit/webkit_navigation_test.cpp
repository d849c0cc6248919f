// SPDX-License-Identifier: MIT
#include "shell/macos/webkit_navigation.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace palvenor {
namespace {

TEST(WebKitNavigation, TheTargetFrameDecidesAndANewWindowBelongsToItsSource) {
    struct Case {
        std::optional<bool> target_is_main_frame;
        bool source_is_main_frame;
        NavigationFrame expected;
    };
    const std::vector<Case> cases = {
        {true, true, NavigationFrame::top},
        // A frame's link aimed at the top frame ("_top") navigates the top frame.
        {true, false, NavigationFrame::top},
        // The top frame's link aimed at a sub-frame navigates that frame.
        {false, true, NavigationFrame::sub},
        {false, false, NavigationFrame::sub},
        // No target frame: a new window, asked for by the source frame.
        {std::nullopt, true, NavigationFrame::top},
        {std::nullopt, false, NavigationFrame::sub},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.target_is_main_frame.has_value() << " "
                     << c.target_is_main_frame.value_or(false) << " " << c.source_is_main_frame);
        const auto request = navigation_request_from_webkit({
            .target_url_text = "https://example.com/",
            .target_is_main_frame = c.target_is_main_frame,
            .source_is_main_frame = c.source_is_main_frame,
            .navigation_type = webkit_navigation_link_activated,
            .button_number = 1,
        });
        EXPECT_EQ(request.frame, c.expected);
        EXPECT_EQ(request.target_url_text, "https://example.com/");
    }
}

TEST(WebKitNavigation, OnlyALinkActivatedByAMouseButtonIsTheUsers) {
    struct Case {
        long type;
        long button_number;
        NavigationInitiator expected;
    };
    const std::vector<Case> cases = {
        {webkit_navigation_link_activated, 1, NavigationInitiator::user},
        // Another button: WebKit gives every button a non-zero number.
        {webkit_navigation_link_activated, 4, NavigationInitiator::user},
        // No mouse event: a script's click() on a link, or a key.
        {webkit_navigation_link_activated, 0, NavigationInitiator::page},
        {webkit_navigation_form_submitted, 1, NavigationInitiator::page},
        {webkit_navigation_form_submitted, 0, NavigationInitiator::page},
        {webkit_navigation_back_forward, 0, NavigationInitiator::page},
        {webkit_navigation_reload, 0, NavigationInitiator::page},
        {webkit_navigation_form_resubmitted, 1, NavigationInitiator::page},
        {webkit_navigation_other, 1, NavigationInitiator::page},
        {webkit_navigation_other, 0, NavigationInitiator::page},
        // A value a later WebKit may add.
        {5, 1, NavigationInitiator::page},
    };
    const auto last_action = next_user_action();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " button " << c.button_number);
        const auto request = navigation_request_from_webkit({
            .target_url_text = "https://example.com/",
            .target_is_main_frame = true,
            .source_is_main_frame = true,
            .navigation_type = c.type,
            .button_number = c.button_number,
            .last_user_action = last_action,
        });
        EXPECT_EQ(request.initiator, c.expected);
        // Only the user's navigation is part of the user's last action.
        EXPECT_EQ(request.user_action,
                  c.expected == NavigationInitiator::user ? last_action : UserAction::unknown);
    }
}

} // namespace
} // namespace palvenor
