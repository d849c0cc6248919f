// SPDX-License-Identifier: MIT
#pragma once

#include "base/file_descriptor.h"

#include <chrono>
#include <expected>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace palvenor {

// The engine confines each page process with bubblewrap, which it runs from
// this path (the one it was built with), and aborts the whole program when
// that fails. So the program asks bubblewrap first, with the namespaces the
// engine asks for, whether it can start at all.
inline constexpr std::string_view bubblewrap_path = "/usr/bin/bwrap";

// The variable through which a user turns the engine's sandbox off on
// purpose; the engine then runs no bubblewrap and nothing needs checking.
inline constexpr std::string_view sandbox_off_variable = "WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS";

// Whether the engine runs its page processes in bubblewrap here: not when the
// user turned its sandbox off through `sandbox_off_variable`, nor inside a
// Flatpak, where the engine confines them by other means.
bool engine_runs_bubblewrap();

// Runs a program that does nothing inside new UTS, PID, IPC and network
// namespaces and a read-only view of the file system, as the engine's page
// processes start.
std::vector<std::string> sandbox_probe_command();

// How long the probe may take before the check gives up on it. Here the probe
// takes 9 to 22 ms, 14 ms with the file caches dropped, and at most 66 ms
// with every core and the disk kept busy: a bubblewrap still running after
// 5 s is stuck, and the start should not wait on it any longer.
inline constexpr std::chrono::milliseconds sandbox_probe_limit{5000};

// How one run of a command ended.
struct ProbeOutcome {
    enum class End { exited, signalled, not_started, timed_out, stopped };
    End end = End::exited;
    // The exit status or the signal's number; for timed_out, the limit in
    // milliseconds.
    int code = 0;
    // What it wrote to its standard error, or why it could not be started.
    std::string detail;
};

// Runs `command` (its first word a path) and waits for it, at most `limit`,
// or until `stop` (a file descriptor, -1 for none) becomes readable; its
// standard output is thrown away. A command that is still running then is
// killed, with every process it started in its process group.
ProbeOutcome run_probe(const std::vector<std::string>& command,
                       std::chrono::milliseconds limit = sandbox_probe_limit, int stop = -1);

// Absent when the probe ran well; otherwise the failure's description for the
// user: what cannot start, why, and what to do. The sandbox is never turned off.
std::expected<void, std::string> sandbox_verdict(const ProbeOutcome& outcome);

// Checks on a thread of its own, from its construction on, that the engine's
// sandbox can start, so that the check runs beside the rest of the start.
class SandboxCheck {
public:
    explicit SandboxCheck(std::vector<std::string> command = sandbox_probe_command(),
                          std::chrono::milliseconds limit = sandbox_probe_limit);
    // Stops a probe still running (its processes are killed) and waits for the thread.
    ~SandboxCheck();
    SandboxCheck(const SandboxCheck&) = delete;
    SandboxCheck& operator=(const SandboxCheck&) = delete;

    // Calls `done` once, when the verdict is there: at once if it is already,
    // else on the check's thread.
    void when_done(std::function<void()> done);

    // Waits for the check and gives its verdict; later calls give it again.
    const std::expected<void, std::string>& verdict();

private:
    // An eventfd that becomes readable once the check is to stop.
    class StopRequest {
    public:
        StopRequest();
        int fd() const { return fd_.get(); }
        void raise() const;

    private:
        FileDescriptor fd_;
    };

    StopRequest stop_;
    std::mutex mutex_;
    bool done_ = false;
    std::function<void()> on_done_;
    std::expected<void, std::string> verdict_;
    std::thread thread_;
};

} // namespace palvenor
