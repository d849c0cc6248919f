// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <optional>

namespace palvenor {

// What the web view's hardware-acceleration policy is to become now.
enum class CompositingSwitch { none, to_compositing, to_painting };

// When one web view on a machine without a GPU composites: from the moment its
// page starts to move (a wheel or touchpad scroll, a scroll that keys, the
// scrollbar or the page's own script make) until it has been still for
// `quiet_period`. Painting without compositing repaints the whole view at
// every scroll step, which a page with fixed bars and shadows makes dear;
// compositing moves the painted layers instead, but makes every change at
// rest dear, a key typed most of all. So a key that types ends compositing
// at once, and a movement that comes right after one (the engine bringing
// the caret into view) does not start it. The engine's first switch to
// compositing starts its GL, about a second of more than one core, which
// would make the first scroll stutter: once the page has been on screen and
// still for `warm_up_delay`, the view composites once for a quiet period
// while nothing moves. The backend tells it what happened and applies what
// it answers; it starts painting. Main thread.
class MovingCompositing {
public:
    using Clock = std::chrono::steady_clock;

    // How long the page stays still before the view paints again without
    // compositing: longer than the pauses within one scroll of the wheel or
    // the keys, short enough that typing after a scroll starts painted.
    static constexpr std::chrono::milliseconds quiet_period{1000};
    // How long after a typed key a movement is the typing's own.
    static constexpr std::chrono::milliseconds typing_hold{300};
    // How long after its first load the page waits before the warm-up.
    static constexpr std::chrono::milliseconds warm_up_delay{1000};

    // The page moved or is about to.
    CompositingSwitch moved(Clock::time_point now);
    // The first page has loaded and waited `warm_up_delay`: composites once,
    // unless the page has already moved or is typed into.
    CompositingSwitch warm_up(Clock::time_point now);
    // A key that types text was pressed.
    CompositingSwitch typed(Clock::time_point now);
    // The time to call still() at, while the view composites.
    std::optional<Clock::time_point> next_check() const;
    // The check that next_check() asked for, at `now`.
    CompositingSwitch still(Clock::time_point now);

    bool compositing() const { return compositing_; }

private:
    bool compositing_ = false;
    bool warmed_up_ = false;
    Clock::time_point last_movement_;
    std::optional<Clock::time_point> last_typing_;
};

} // namespace palvenor
