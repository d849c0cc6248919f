// SPDX-License-Identifier: MIT
#include "src/lib/launch_limiter.h"

namespace palvenor {

// Decides launches from two remembered times: the page's last launch and the last user action's
// first one. A refusal changes neither, so repeated attempts do not prolong the wait.
LaunchLimiter::LaunchLimiter(std::chrono::milliseconds interval, Clock clock)
    : interval_(interval)
    , clock_(std::move(clock)) {}

bool LaunchLimiter::within_interval(const std::optional<TimePoint>& then, TimePoint now) const {
    return then && now - *then < interval_;
}

bool LaunchLimiter::allow(NavigationInitiator initiator, UserAction user_action) {
    const auto now = clock_();
    const bool by_user = initiator == NavigationInitiator::user;
    const bool action_launched =
        by_user && last_action_launch_ && last_action_launch_->action == user_action;
    if (by_user && !action_launched) {
        last_action_launch_ = ActionLaunch{.action = user_action, .at = now};
        return true;
    }
    // With 2000 ms, an action that launched at 0 is refused at 1999 and allowed at 2000, unless a
    // page launch came in between.
    if (within_interval(last_page_launch_, now) ||
        (action_launched && within_interval(last_action_launch_->at, now))) {
        return false;
    }
    last_page_launch_ = now;
    return true;
}

} // namespace palvenor
