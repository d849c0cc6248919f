// SPDX-License-Identifier: MIT
#pragma once

#include <exception>
#include <source_location>

namespace palvenor {

// Ends the process with a run-time failure report naming the callback and,
// in its header, `where` the callback's body runs.
[[noreturn]] void fail_in_callback(const char* callback_name, const char* what,
                                   std::source_location where) noexcept;

// Runs the body of a callback from the platform's libraries (GLib, GTK,
// AppKit, WebKit). An exception cannot be carried back through them, so one
// that escapes the body ends the process with a failure report.
template <typename Body>
void guarded(const char* callback_name, Body&& body,
             std::source_location where = std::source_location::current()) noexcept {
    try {
        body();
    } catch (const std::exception& error) {
        fail_in_callback(callback_name, error.what(), where);
    } catch (...) {
        fail_in_callback(callback_name, "an unknown exception", where);
    }
}

} // namespace palvenor
