// SPDX-License-Identifier: MIT
#pragma once

#include "shell/navigation/navigation_request.h"

#include <optional>
#include <string_view>

namespace palvenor {

// WKNavigationType's values, as WKNavigationAction.navigationType carries them.
inline constexpr long webkit_navigation_link_activated = 0;
inline constexpr long webkit_navigation_form_submitted = 1;
inline constexpr long webkit_navigation_back_forward = 2;
inline constexpr long webkit_navigation_reload = 3;
inline constexpr long webkit_navigation_form_resubmitted = 4;
inline constexpr long webkit_navigation_other = -1;

// What a WKNavigationAction says of itself.
struct WebKitNavigationFacts {
    std::string_view target_url_text;
    // targetFrame.isMainFrame; absent when the action has no target frame,
    // which is a request for a new window.
    std::optional<bool> target_is_main_frame;
    // sourceFrame.isMainFrame.
    bool source_is_main_frame = false;
    long navigation_type = webkit_navigation_other;
    // buttonNumber: the mouse button whose click started the action, which
    // WebKit sets only from a real mouse event (0 for none, and for a
    // script's click()).
    long button_number = 0;
    // The user's last action (a mouse-down or a key press) that reached the
    // web view before WebKit asked.
    UserAction last_user_action = UserAction::unknown;
};

// The navigation request of one WKNavigationAction. The frame is the target
// frame; a new window is asked for by the frame the request came from, so it
// counts as that frame's. WebKit tells no user gesture apart, and it reports
// an activated link for a script's click() on a link too: only an activated
// link clicked with a mouse button counts as the user's, as part of the
// user's last action. A link activated by a key, a form submission, a reload,
// a step in history or anything else may be the page's own script and counts
// as the page's.
NavigationRequest navigation_request_from_webkit(const WebKitNavigationFacts& facts);

} // namespace palvenor
