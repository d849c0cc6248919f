// SPDX-License-Identifier: MIT
#pragma once

#include "base/line_throttle.h"

#include <chrono>
#include <cstddef>
#include <functional>

namespace palvenor {

// Who started a download: the user (a click or key press that the engine
// counts as a user gesture) or the page on its own.
enum class DownloadInitiator { user, page };

// How many downloads a page may start without a user action: a burst of
// `burst`, then one every `interval`, so that a page alone cannot fill the
// disk. A download the user started always may, and takes nothing from the
// page's allowance. Main thread only.
class PageDownloadLimit {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    static constexpr std::size_t burst = 5;
    static constexpr std::chrono::steady_clock::duration interval = std::chrono::seconds(2);

    explicit PageDownloadLimit(Clock clock = std::chrono::steady_clock::now);

    // Whether a download may start now; counts it when it may.
    bool admit(DownloadInitiator initiator);

private:
    Clock clock_;
    LineThrottle allowance_{burst, interval};
};

} // namespace palvenor
