// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

namespace palvenor::cocoa {

// Runs `task` on the main thread: at once when called there, otherwise from
// the main run loop as soon as it can.
void run_on_main_thread(std::function<void()> task);

// Queues `task` on the main run loop, behind what is already waiting there,
// even when called on the main thread.
void post_to_main_loop(std::function<void()> task);

// True on the thread that runs the event loop.
bool on_main_thread();

} // namespace palvenor::cocoa
