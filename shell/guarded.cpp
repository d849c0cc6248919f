// SPDX-License-Identifier: MIT
#include "shell/guarded.h"

#include "base/failure_report.h"

#include <string>

namespace palvenor {

// Being noexcept, it ends the process through std::terminate even if building the message string
// throws.
void fail_in_callback(const char* callback_name, const char* what) noexcept {
    fail_start(std::string(callback_name) + " failed: " + what);
}

} // namespace palvenor
