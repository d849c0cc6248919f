// SPDX-License-Identifier: MIT
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace palvenor {

// What to open: the target, passed on unchanged, and optionally the
// application to open it with (absent: the user's default handler).
struct OpenRequest {
    std::string target;
    std::optional<std::string> application;
};

// Whose system opener the command line is built for.
enum class OpenerPlatform { macos, linux_desktop };

// The platform this program runs on.
#ifdef __APPLE__
inline constexpr OpenerPlatform current_opener_platform = OpenerPlatform::macos;
#else
inline constexpr OpenerPlatform current_opener_platform = OpenerPlatform::linux_desktop;
#endif

// The command line that opens `request` with `opener_program`.
//
// macOS: the program, then "-a" and the application when one is named, then
// "--" and the target, so that a target beginning with "-" stays a target.
//
// Linux: the program with the target as its only argument; with an
// application name, that program (a plain name, looked up on PATH) with the
// target as its only argument. Linux openers read every argument beginning
// with "-" as an option and reject "--", so such a target is refused here,
// before anything starts.
std::expected<std::vector<std::string>, std::string>
opener_command_line(OpenerPlatform platform, std::string_view opener_program,
                    const OpenRequest& request);

// Runs `command_line` (its first element is the program's path) with standard
// input, output and error on /dev/null and waits for it to exit. Fails with the
// operating system's error text when it cannot start, and with
// "Launcher <command line> failed with <status>" when it exits unsuccessfully
// or is ended by a signal.
std::expected<void, std::string> run_opener(const std::vector<std::string>& command_line);

// Starts `command_line` as run_opener does, but returns as soon as the
// program has started: a thread of its own waits for the child and reaps it,
// without any event loop, and its exit status goes nowhere. Fails only when
// the program cannot start. For the main thread, whose event loop must not
// wait for a browser.
std::expected<void, std::string> start_opener(const std::vector<std::string>& command_line);

// Builds the command line for this platform and runs it (waiting for its exit).
std::expected<void, std::string> open_url(std::string_view opener_program,
                                          const OpenRequest& request);

// Builds the command line for this platform and starts it (see start_opener).
std::expected<void, std::string> start_open_url(std::string_view opener_program,
                                                const OpenRequest& request);

} // namespace palvenor
