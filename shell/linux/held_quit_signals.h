// SPDX-License-Identifier: MIT
#pragma once

namespace palvenor {

// Blocks the quit signals (shell/quit_signals.h) on the calling thread, and so
// on every thread it starts from now on: a quit signal that arrives while the
// program starts, before anything watches for it, waits instead of ending the
// process by its default action. Main thread, before the threads of the start.
void hold_quit_signals();

// Unblocks them on the calling thread once something watches for them: those
// that came meanwhile are delivered now. Main thread.
void release_quit_signals();

} // namespace palvenor
