// SPDX-License-Identifier: MIT
#include "shell/linux/find_matches.h"

namespace palvenor {

std::string match_count_text(unsigned count) {
    if (count == 0) {
        return "No matches";
    }
    if (count == 1) {
        return "1 match";
    }
    if (count > most_counted_matches) {
        return "More than " + std::to_string(most_counted_matches) + " matches";
    }
    return std::to_string(count) + " matches";
}

} // namespace palvenor
