// SPDX-License-Identifier: MIT
#include "base/line_throttle.h"

#include <algorithm>
#include <utility>

namespace palvenor {

// The bucket starts full; each event first credits the whole intervals since the last refill, then
// takes a line or is counted as unwritten.
LineThrottle::LineThrottle(std::size_t burst, Clock::duration interval)
    : burst_(burst)
    , interval_(interval)
    , lines_left_(burst) {}

std::optional<std::uint64_t> LineThrottle::admit(Clock::time_point now) {
    if (!refilled_at_) {
        refilled_at_ = now;
    }
    if (now > *refilled_at_) {
        const auto intervals = static_cast<std::size_t>((now - *refilled_at_) / interval_);
        // Only whole intervals count; the rest carries over to the next event.
        *refilled_at_ += interval_ * static_cast<Clock::rep>(intervals);
        // Capping the intervals first bounds the sum at twice the burst after a long pause: burst
        // 5, 2 left and 100 intervals give min(5, 2 + 5) = 5.
        lines_left_ = std::min(burst_, lines_left_ + std::min(intervals, burst_));
    }
    if (lines_left_ == 0) {
        ++unwritten_;
        return std::nullopt;
    }
    --lines_left_;
    return std::exchange(unwritten_, 0);
}

} // namespace palvenor
