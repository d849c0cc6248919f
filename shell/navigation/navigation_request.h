// SPDX-License-Identifier: MIT
#pragma once

#include "base/url.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace palvenor {

// Which frame a navigation replaces the document of: the top frame, a
// sub-frame, or one the backend cannot tell (which gets the answer that is
// right for neither: nothing opens, no frame's own document is let in).
enum class NavigationFrame { top, sub, unknown };

// Who started a navigation: the user (a click, a key) or the page on its own.
enum class NavigationInitiator { user, page };

// One action of the user (a click or a key press) in a web view. The backends
// number the actions as they arrive, and every navigation that an action
// starts carries the action's number, however many the page makes of it.
enum class UserAction : std::uint64_t { unknown = 0 };

// A number that no earlier action of this process had.
UserAction next_user_action();

// One navigation action as the web view's navigation hook sees it.
struct NavigationRequest {
    std::string_view target_url_text;
    NavigationFrame frame = NavigationFrame::top;
    NavigationInitiator initiator = NavigationInitiator::page;
    // The user's action that started it, when the initiator is the user;
    // unknown when the backend cannot tell which one.
    UserAction user_action = UserAction::unknown;
};

// The program's decision on one navigation whose target could be read: true
// keeps it in the window.
using NavigationRule = std::function<bool(const Url& target, NavigationFrame frame,
                                          NavigationInitiator initiator, UserAction user_action)>;

} // namespace palvenor
