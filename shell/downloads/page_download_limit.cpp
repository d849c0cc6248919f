// SPDX-License-Identifier: MIT
#include "shell/downloads/page_download_limit.h"

#include <utility>

namespace palvenor {

PageDownloadLimit::PageDownloadLimit(Clock clock)
    : clock_(std::move(clock)) {}

bool PageDownloadLimit::admit(DownloadInitiator initiator) {
    // For a user's download the || stops early: neither the clock nor the allowance is touched.
    return initiator == DownloadInitiator::user || allowance_.admit(clock_()).has_value();
}

} // namespace palvenor
