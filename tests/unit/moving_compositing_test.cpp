// SPDX-License-Identifier: MIT
#include "shell/linux/moving_compositing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace palvenor {
namespace {

using namespace std::chrono_literals;
using enum CompositingSwitch;
using Clock = MovingCompositing::Clock;

// Drives a switch between compositing and painting through timed sequences of events and checks
// what each event asks for. Each table row gets a fresh MovingCompositing, and each step becomes
// one call with an explicit time, so nothing here waits on a real clock. The object carries its
// state from step to step, which makes the order and the times of the steps part of what is
// tested. A second test covers when the next stillness check is due.
enum class Event { move, type, check, warm_up };

struct Step {
    // Counted from the start of the case, not from the previous step.
    std::chrono::milliseconds at;
    Event event;
    // What this one call must return; none means that the mode stays as it is, not that the page
    // is painting.
    CompositingSwitch expected;
};

struct SwitchCase {
    std::string name;
    std::vector<Step> steps;
};

TEST(MovingCompositing, CompositesFromTheFirstMovementUntilThePageIsStill) {
    constexpr auto quiet = MovingCompositing::quiet_period;
    constexpr auto hold = MovingCompositing::typing_hold;
    // With moves at 0 ms and quiet - 10 ms, compositing ends at 2 * quiet - 10 ms: a check 1 ms
    // earlier returns none, and one exactly at that time returns to_painting. The switch is
    // reported once, so a check after it returns none again.
    const std::vector<SwitchCase> cases = {
        {"a still page paints", {{0ms, Event::check, none}, {5000ms, Event::check, none}}},
        {"one scroll, then stillness",
         {{0ms, Event::move, to_compositing},
          {quiet - 1ms, Event::check, none},
          {quiet, Event::check, to_painting},
          {quiet + 1ms, Event::check, none}}},
        {"every movement pushes the end back",
         {{0ms, Event::move, to_compositing},
          {quiet - 10ms, Event::move, none},
          {quiet, Event::check, none},
          {2 * quiet - 11ms, Event::check, none},
          {2 * quiet - 10ms, Event::check, to_painting}}},
        {"a scroll after stillness composites again",
         {{0ms, Event::move, to_compositing},
          {quiet, Event::check, to_painting},
          {quiet + 5ms, Event::move, to_compositing}}},
        {"a typed key ends compositing at once",
         {{0ms, Event::move, to_compositing},
          {100ms, Event::type, to_painting},
          {quiet, Event::check, none}}},
        {"typing on a painted page changes nothing",
         {{0ms, Event::type, none}, {10ms, Event::type, none}}},
        {"the typing's own movement does not composite",
         {{0ms, Event::type, none},
          {hold - 1ms, Event::move, none},
          {quiet, Event::check, none},
          {hold + 100ms, Event::move, to_compositing}}},
        {"the typing's own movement does not keep it composited",
         {{0ms, Event::move, to_compositing},
          {10ms, Event::type, to_painting},
          {20ms, Event::move, none},
          {quiet + 20ms, Event::check, none}}},
        {"the warm-up composites once for a quiet period",
         {{0ms, Event::warm_up, to_compositing},
          {quiet, Event::check, to_painting},
          {quiet + 10ms, Event::warm_up, none}}},
        {"a page that has moved needs no warm-up",
         {{0ms, Event::move, to_compositing},
          {quiet, Event::check, to_painting},
          {quiet + 10ms, Event::warm_up, none}}},
        {"no warm-up while the user types",
         {{0ms, Event::type, none}, {quiet - 1ms, Event::warm_up, none}}},
        {"a warm-up after typing has stopped",
         {{0ms, Event::type, none}, {quiet, Event::warm_up, to_compositing}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MovingCompositing compositing;
        // An hour past the clock's epoch, so that an event at 0 ms differs from a
        // default-constructed time point.
        const auto start = Clock::time_point{} + 1h;
        for (const auto& step : c.steps) {
            SCOPED_TRACE(::testing::Message() << "at " << step.at.count() << " ms");
            const auto now = start + step.at;
            switch (step.event) {
            case Event::move:
                EXPECT_EQ(compositing.moved(now), step.expected);
                break;
            case Event::type:
                EXPECT_EQ(compositing.typed(now), step.expected);
                break;
            case Event::check:
                EXPECT_EQ(compositing.still(now), step.expected);
                break;
            case Event::warm_up:
                EXPECT_EQ(compositing.warm_up(now), step.expected);
                break;
            }
        }
    }
}

TEST(MovingCompositing, AsksForACheckOnlyWhileCompositing) {
    MovingCompositing compositing;
    const auto start = Clock::time_point{} + 1h;
    EXPECT_EQ(compositing.next_check(), std::nullopt);
    compositing.moved(start);
    compositing.moved(start + 200ms);
    // The due time follows the latest movement: after moves at 0 ms and 200 ms it is 200 ms plus
    // the quiet period, not the quiet period alone.
    EXPECT_EQ(compositing.next_check(), start + 200ms + MovingCompositing::quiet_period);
    EXPECT_TRUE(compositing.compositing());
    // The check at the due time ends compositing, and with it the need for another check.
    compositing.still(start + 200ms + MovingCompositing::quiet_period);
    EXPECT_EQ(compositing.next_check(), std::nullopt);
    EXPECT_FALSE(compositing.compositing());
}

} // namespace
} // namespace palvenor
