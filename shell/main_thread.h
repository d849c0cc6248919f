// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

namespace palvenor {

// The main thread of the platform this program is linked with: its backend
// defines these (the fuzzers' build, which has none, calls none of them).

// True on the thread that runs the event loop.
bool on_main_thread();

// Runs `task` on the main thread: at once when called there, otherwise from
// the event loop as soon as it can.
void run_on_main_thread(std::function<void()> task);

// Queues `task` on the main thread's event loop, behind what is already
// waiting there, even when called on the main thread.
void post_to_main_loop(std::function<void()> task);

} // namespace palvenor
