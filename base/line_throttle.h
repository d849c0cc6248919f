// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace palvenor {

// Decides which of a run of like events get a diagnostic line, so that a
// page cannot write to standard error without limit: a burst of lines at
// once, then one line per interval while the events go on. The bucket of
// lines refills by one per interval, up to the burst.
class LineThrottle {
public:
    using Clock = std::chrono::steady_clock;

    LineThrottle(std::size_t burst, Clock::duration interval);

    // For an event at `now`: the number of events that got no line since
    // the last line, when this one gets a line; nullopt when it gets none.
    std::optional<std::uint64_t> admit(Clock::time_point now);

private:
    std::size_t burst_;
    Clock::duration interval_;
    std::size_t lines_left_;
    std::optional<Clock::time_point> refilled_at_;
    std::uint64_t unwritten_ = 0;
};

} // namespace palvenor
