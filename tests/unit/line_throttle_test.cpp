// SPDX-License-Identifier: MIT
#include "base/line_throttle.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace palvenor {
namespace {

using namespace std::chrono_literals;

TEST(LineThrottle, WritesABurstThenOneLinePerIntervalWithTheCountInBetween) {
    LineThrottle throttle(3, 10s);
    const LineThrottle::Clock::time_point start;
    struct Event {
        LineThrottle::Clock::duration at;
        std::optional<std::uint64_t> line; // the count it carries, or none
    };
    const std::vector<Event> events = {
        {0s, 0},
        {0s, 0},
        {0s, 0},            // the burst
        {0s, std::nullopt}, // beyond it, counted
        {1s, std::nullopt},
        {9999ms, std::nullopt},
        {10s, 3}, // one line per interval, with the count
        {10s, std::nullopt},
        {25s, 1},            // the line of 20 s, taken late
        {29s, std::nullopt}, // the next comes at 30 s, not 35 s
        {30s, 1},
        {100s, 0},
        {100s, 0},
        {100s, 0}, // a quiet spell refills the burst, no more
        {100s, std::nullopt},
    };
    for (const auto& event : events) {
        EXPECT_EQ(throttle.admit(start + event.at), event.line)
            << "at " << std::chrono::duration_cast<std::chrono::milliseconds>(event.at).count()
            << " ms";
    }
}

} // namespace
} // namespace palvenor
