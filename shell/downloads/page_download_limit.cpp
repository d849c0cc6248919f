// SPDX-License-Identifier: MIT
#include "shell/downloads/page_download_limit.h"

#include <utility>

namespace palvenor {

PageDownloadLimit::PageDownloadLimit(Clock clock)
    : clock_(std::move(clock))
    , earning_since_(clock_()) {}

void PageDownloadLimit::refill() {
    const auto now = clock_();
    if (allowance_ >= burst) {
        earning_since_ = now;
        return;
    }
    const auto earned = (now - earning_since_) / interval;
    if (earned <= 0) {
        return;
    }
    if (earned >= burst - allowance_) {
        allowance_ = burst;
        earning_since_ = now;
        return;
    }
    allowance_ += static_cast<int>(earned);
    earning_since_ += earned * interval;
}

bool PageDownloadLimit::admit(DownloadInitiator initiator) {
    if (initiator == DownloadInitiator::user) {
        return true;
    }
    refill();
    if (allowance_ == 0) {
        return false;
    }
    --allowance_;
    return true;
}

} // namespace palvenor
