// SPDX-License-Identifier: MIT
#include "shell/linux/moving_compositing.h"

namespace palvenor {

// Tracks whether one view composites; each method answers with a switch only when the state
// changes. moved() and warm_up() start compositing, typed() and still() end it. While it lasts,
// the caller takes a time from next_check(), calls still() then, and asks again if the answer is
// none.
CompositingSwitch MovingCompositing::moved(Clock::time_point now) {
    if (last_typing_ && now - *last_typing_ < typing_hold) {
        return CompositingSwitch::none;
    }
    last_movement_ = now;
    warmed_up_ = true;
    if (compositing_) {
        return CompositingSwitch::none;
    }
    compositing_ = true;
    return CompositingSwitch::to_compositing;
}

CompositingSwitch MovingCompositing::warm_up(Clock::time_point now) {
    if (warmed_up_ || (last_typing_ && now - *last_typing_ < quiet_period)) {
        return CompositingSwitch::none;
    }
    return moved(now);
}

CompositingSwitch MovingCompositing::typed(Clock::time_point now) {
    last_typing_ = now;
    if (!compositing_) {
        return CompositingSwitch::none;
    }
    compositing_ = false;
    return CompositingSwitch::to_painting;
}

std::optional<MovingCompositing::Clock::time_point> MovingCompositing::next_check() const {
    if (!compositing_) {
        return std::nullopt;
    }
    return last_movement_ + quiet_period;
}

CompositingSwitch MovingCompositing::still(Clock::time_point now) {
    // Later movement pushes the end back: after moves at 0 and 600 ms, a check at 1000 ms answers
    // none and next_check() gives 1600 ms.
    if (!compositing_ || now - last_movement_ < quiet_period) {
        return CompositingSwitch::none;
    }
    compositing_ = false;
    return CompositingSwitch::to_painting;
}

} // namespace palvenor
