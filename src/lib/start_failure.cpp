// SPDX-License-Identifier: MIT
#include "src/lib/start_failure.h"

namespace palvenor {

// Puts Turkish text meaning "Palvenor could not be started" before the error.
std::string build_failure_line(std::string_view build_error) {
    return "Palvenor başlatılamadı: " + std::string(build_error);
}

} // namespace palvenor
