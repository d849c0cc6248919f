// SPDX-License-Identifier: MIT
#pragma once

#include "shell/navigation/navigation_request.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace palvenor {

// The engine tells the host neither which frame a navigation is for nor
// whether a link with a `download` attribute started it. The top frame's
// document-start script tells it instead, just before the engine asks about
// the navigation (the messages of one page arrive in order): each link the
// top frame follows, and each click or key press of the user, in the top
// frame or in a sub-frame.

// A link (a or area) that the top frame's document followed; `download` holds
// its download attribute when it has one (empty: no name given).
struct FollowedLink {
    std::string url;
    std::optional<std::string> download;
};

// A click or key press of the user in one frame.
struct UserActivation {
    NavigationFrame frame;
};

using NavigationMark = std::variant<FollowedLink, UserActivation>;

// Reads one mark as the page script posts it: {"link": url, "download": text
// or null} or {"activation": "top" or "sub"}. Absent for anything else.
std::optional<NavigationMark> parse_navigation_mark(std::string_view text);

// What the engine itself says of a navigation action.
struct NavigationActionFacts {
    std::string_view target_url_text;
    bool user_gesture = false;
    // A server redirect while the top frame's own load is under way.
    bool redirect_of_top_load = false;
};

struct MarkedNavigation {
    NavigationRequest request;
    // Present when the action is a download; its name when the link gave one
    // (empty: the engine's suggestion).
    std::optional<std::string> download_name;
};

// The marks of one web view, and the navigation actions they describe.
class NavigationMarks {
public:
    void add(NavigationMark mark);

    // Describes one navigation action. A link mark counts only for the very
    // next action: every action takes all link marks that came before it, so
    // a link whose click the page cancelled marks nothing later on.
    //
    // The action is the top frame's when the top frame followed a link to
    // this URL, or it redirects the top frame's load; one the user started
    // belongs to the frame the user last clicked or typed in; anything else
    // counts as a sub-frame's. Only a followed link with a download attribute
    // to an http, https, blob or data URL is a download.
    //
    // Every activation mark is a new action of the user; an action the engine
    // says the user started is the last one marked, in whichever frame the
    // page passed the user's gesture on to (a frame that gets the click by a
    // posted message, a handler that clicks link after link).
    MarkedNavigation classify(const NavigationActionFacts& facts);

private:
    // More link marks than this before one action are the page's noise.
    static constexpr std::size_t max_links = 32;

    std::vector<FollowedLink> links_;
    std::optional<NavigationFrame> last_activation_;
    UserAction last_action_ = UserAction::unknown;
};

} // namespace palvenor
