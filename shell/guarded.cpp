// SPDX-License-Identifier: MIT
#include "shell/guarded.h"

#include "base/failure_report.h"

#include <string>

namespace palvenor {

// Joins the callback's name and the error text into one message for fail_at_run_time, passing the
// location along.
void fail_in_callback(const char* callback_name, const char* what,
                      std::source_location where) noexcept {
    fail_at_run_time(std::string(callback_name) + " failed at run time: " + what, where);
}

} // namespace palvenor
