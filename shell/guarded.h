// SPDX-License-Identifier: MIT
#pragma once

#include <exception>

namespace palvenor {

// Ends the process with a failure report naming the callback.
[[noreturn]] void fail_in_callback(const char* callback_name, const char* what) noexcept;

// Runs the body of a callback from the platform's libraries (GLib, GTK,
// AppKit, WebKit). An exception cannot be carried back through them, so one
// that escapes the body ends the process with a failure report.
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

} // namespace palvenor
