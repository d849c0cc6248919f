// SPDX-License-Identifier: MIT
#include "shell/macos/webkit_navigation.h"

namespace palvenor {

// Turns the facts of one WebKit action into a navigation request, settling the frame first and
// then who started it.
NavigationRequest navigation_request_from_webkit(const WebKitNavigationFacts& facts) {
    const bool main_frame = facts.target_is_main_frame.value_or(facts.source_is_main_frame);
    const bool by_user =
        facts.navigation_type == webkit_navigation_link_activated && facts.button_number != 0;
    // The URL text is only a view, so the request must not outlive the string behind the facts.
    return {
        .target_url_text = facts.target_url_text,
        .frame = main_frame ? NavigationFrame::top : NavigationFrame::sub,
        .initiator = by_user ? NavigationInitiator::user : NavigationInitiator::page,
        .user_action = by_user ? facts.last_user_action : UserAction::unknown,
    };
}

} // namespace palvenor
