// SPDX-License-Identifier: MIT
#pragma once

#include "base/url.h"

#include <functional>
#include <string_view>

namespace palvenor {

// Which frame a navigation replaces the document of.
enum class NavigationFrame { top, sub };

// Who started a navigation: the user (a click, a key) or the page on its own.
enum class NavigationInitiator { user, page };

// One navigation action as the web view's navigation hook sees it.
struct NavigationRequest {
    std::string_view target_url_text;
    NavigationFrame frame = NavigationFrame::top;
    NavigationInitiator initiator = NavigationInitiator::page;
};

// The program's decision on one navigation whose target could be read: true
// keeps it in the window.
using NavigationRule =
    std::function<bool(const Url& target, NavigationFrame frame, NavigationInitiator initiator)>;

} // namespace palvenor
