// SPDX-License-Identifier: MIT
#pragma once

namespace palvenor::gtk {

// Probes the machine's graphics and, where the page is better painted
// without compositing, tells the engine so through its own variable. Call it
// before the engine's first web context and before any thread starts: told
// that way, the engine's start-up also skips its GL checks, which cost a
// machine without a GPU about 10 ms before the page's first request.
void suit_compositing_to_machine();

} // namespace palvenor::gtk
