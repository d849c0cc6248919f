// SPDX-License-Identifier: MIT
#pragma once

#include "shell/navigation/navigation_request.h"

#include <chrono>
#include <functional>
#include <optional>

namespace palvenor {

// Limits how often a page can make the program start the browser on its own.
// A launch the user started always goes ahead and leaves the page's budget as
// it was; a launch of the page's goes ahead only when no other launch of the
// page's went ahead during the last `interval`.
class LaunchLimiter {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    static constexpr std::chrono::milliseconds default_interval{2000};

    explicit LaunchLimiter(std::chrono::milliseconds interval = default_interval,
                           Clock clock = std::chrono::steady_clock::now);

    // Whether a launch of `initiator` may go ahead now; counts it when it may.
    bool allow(NavigationInitiator initiator);

private:
    std::chrono::milliseconds interval_;
    Clock clock_;
    std::optional<std::chrono::steady_clock::time_point> last_page_launch_;
};

} // namespace palvenor
