// SPDX-License-Identifier: MIT
#pragma once

#include "shell/linux/compositing.h"

namespace palvenor::gtk {

// Probes the machine's graphics and chooses how web views composite, with
// `without_gpu` where there is no GPU. Where the page is painted without
// compositing for good, it tells the engine so through its own variable. Call
// it before the engine's first web context and before any thread starts: told
// that way, the engine's start-up also skips its GL checks, which cost a
// machine without a GPU about 10 ms before the page's first request. Switching
// views (while_moving) need the engine's compositing, checks and all.
HardwareAcceleration suit_compositing_to_machine(HardwareAcceleration without_gpu);

} // namespace palvenor::gtk
