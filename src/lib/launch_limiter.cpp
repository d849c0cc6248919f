// SPDX-License-Identifier: MIT
#include "src/lib/launch_limiter.h"

namespace palvenor {

// Lets user launches through and spaces out the page's by the time of the last one allowed.
LaunchLimiter::LaunchLimiter(std::chrono::milliseconds interval, Clock clock)
    : interval_(interval)
    , clock_(std::move(clock)) {}

bool LaunchLimiter::allow(NavigationInitiator initiator) {
    if (initiator == NavigationInitiator::user) {
        return true;
    }
    const auto now = clock_();
    if (last_page_launch_ && now - *last_page_launch_ < interval_) {
        // A refusal leaves that time alone: with 2000 ms, page launches at 0, 1500 and 2100 give
        // yes, no, yes.
        return false;
    }
    last_page_launch_ = now;
    return true;
}

} // namespace palvenor
