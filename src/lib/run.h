// SPDX-License-Identifier: MIT
#pragma once

namespace palvenor {

// Assembles, builds and runs the application. Does not return in practice:
// the process ends inside the event loop.
void run();

} // namespace palvenor
