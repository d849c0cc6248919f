// SPDX-License-Identifier: MIT
#pragma once

#include <source_location>
#include <string_view>

namespace palvenor {

// Ends the process after a failure of its start-up or set-up, which nothing
// can recover from: writes a header line naming the current thread and
// `where`, for example
//   thread 'main' failed at src/lib/run.cpp:42:
// then `message_line`, to standard error, and aborts (SIGABRT).
[[noreturn]] void fail_start(std::string_view message_line,
                             std::source_location where = std::source_location::current());

// Ends the process the same way after a failure while it runs that nothing
// can recover from, such as an exception that would have to cross one of the
// platform's libraries.
[[noreturn]] void fail_at_run_time(std::string_view message_line,
                                   std::source_location where = std::source_location::current());

// Writes the same report as fail_start() and goes on: for a failure that
// ends only what caused it.
void report_failure(std::string_view message_line,
                    std::source_location where = std::source_location::current());

// Writes `line` and a newline to standard error, as it stands: for a line
// that reports what the program dropped, not a failure of its own.
void write_to_standard_error(std::string_view line);

// Gives the calling thread the name its failure reports use, without changing
// the operating system's name of it. The main thread is "main" in reports,
// while the system keeps the program's own name for it: on Linux the main
// thread's name is the process's name that ps, top and pgrep show.
void name_thread_in_reports(std::string_view name);

} // namespace palvenor
