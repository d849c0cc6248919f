// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace palvenor {

// The message line that ends a start whose build failed: the fixed text, ": "
// and the build error's description as it came.
std::string build_failure_line(std::string_view build_error);

} // namespace palvenor
