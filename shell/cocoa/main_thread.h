// SPDX-License-Identifier: MIT
#pragma once

#include <exception>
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

// Ends the process with a failure report naming the callback.
[[noreturn]] void fail_in_callback(const char* callback_name, const char* what) noexcept;

// Runs the body of a callback from AppKit or WebKit. An exception cannot be
// carried back through them, so one that escapes the body ends the process
// with a failure report.
template <typename Body>
void guarded(const char* callback_name, Body&& body) noexcept {
    try {
        body();
    } catch (const std::exception& error) {
        fail_in_callback(callback_name, error.what());
    } catch (...) {
        fail_in_callback(callback_name, "an unknown exception");
    }
}

} // namespace palvenor::cocoa
