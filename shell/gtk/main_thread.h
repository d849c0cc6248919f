// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

namespace palvenor::gtk {

// Runs `task` on the main thread: at once when called there while the event
// loop runs, otherwise from the loop as soon as it can.
void run_on_main_thread(std::function<void()> task);

// Queues `task` on the main thread's event loop, behind what is already
// waiting there, even when called on the main thread.
void post_to_main_loop(std::function<void()> task);

} // namespace palvenor::gtk
