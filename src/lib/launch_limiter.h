// SPDX-License-Identifier: MIT
#pragma once

#include "shell/navigation/navigation_request.h"

#include <chrono>
#include <functional>
#include <optional>

namespace palvenor {

// Limits how often a page can make the program start the browser. Each action
// of the user may start it once: the first launch of an action always goes
// ahead and leaves the page's budget as it was. Every other launch is the
// page's, a further launch of an action that already launched one included
// (a click handler that clicks many links): it goes ahead only when no other
// launch of the page's went ahead during the last `interval`, and, for a
// further launch of an action, when the action's own launch is at least
// `interval` old.
class LaunchLimiter {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    using TimePoint = std::chrono::steady_clock::time_point;

    static constexpr std::chrono::milliseconds default_interval{2000};

    explicit LaunchLimiter(std::chrono::milliseconds interval = default_interval,
                           Clock clock = std::chrono::steady_clock::now);

    // Whether a launch of `initiator` (for the user: during `user_action`)
    // may go ahead now; counts it when it may.
    bool allow(NavigationInitiator initiator, UserAction user_action = UserAction::unknown);

private:
    struct ActionLaunch {
        UserAction action;
        TimePoint at;
    };

    bool within_interval(const std::optional<TimePoint>& then, TimePoint now) const;

    std::chrono::milliseconds interval_;
    Clock clock_;
    std::optional<TimePoint> last_page_launch_;
    std::optional<ActionLaunch> last_action_launch_;
};

} // namespace palvenor
