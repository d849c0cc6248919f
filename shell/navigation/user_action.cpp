// SPDX-License-Identifier: MIT
#include "shell/navigation/navigation_request.h"

#include <atomic>

namespace palvenor {

// Numbers actions from 1, so 0 stays unknown; relaxed order suffices because only uniqueness
// matters.
UserAction next_user_action() {
    static std::atomic<std::uint64_t> last{0};
    return UserAction{last.fetch_add(1, std::memory_order_relaxed) + 1};
}

} // namespace palvenor
