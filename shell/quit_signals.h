// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <csignal>

namespace palvenor {

// The signals that ask the program to quit, as the Quit item does: the
// session's end (SIGTERM, SIGHUP) and Control-C in its terminal (SIGINT).
inline constexpr std::array<int, 3> quit_signals{SIGTERM, SIGINT, SIGHUP};

} // namespace palvenor
