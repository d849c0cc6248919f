// SPDX-License-Identifier: MIT
#include "shell/linux/sandbox_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace palvenor {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// A command that never ends by itself and leaves a child of its own, whose
// process id it writes to `pid_file` first.
std::vector<std::string> hanging_command(const std::string& pid_file) {
    // `$!` is the process id of the sleep in the background, and `wait` keeps the shell alive
    // beside it. The word on stderr is what the timeout test expects back as the detail.
    return {"/bin/sh", "-c", "sleep 600 & echo $! > '" + pid_file + "'; echo 'stuck' >&2; wait"};
}

// The process id in the name keeps test processes that run side by side from sharing a file.
std::string temporary_path(const char* name) {
    return testing::TempDir() + name + std::to_string(getpid());
}

// Whether the process `pid_file` names is gone (or a zombie nobody reaps).
bool gone_now(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) {
        return true;
    }
    // The state letter comes after the command name in parentheses, as in `123 (sleep) Z 1`. The
    // name may hold a `)` itself, so the last one is searched for; two characters on is the state.
    return line.substr(line.rfind(')') + 2, 1) == "Z";
}

// Whether the process `pid_file` names is gone within a few seconds: a killed
// process takes a moment to end.
bool gone(const std::string& pid_file) {
    std::ifstream file(pid_file);
    pid_t pid = 0;
    file >> pid;
    // No process id in the file counts as not gone, so a probe that never started its child cannot
    // pass the check.
    if (pid <= 0) {
        return false;
    }
    // 500 rounds of 10 ms, about five seconds.
    for (int i = 0; i < 500; ++i) {
        if (gone_now(pid)) {
            return true;
        }
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

// Waits up to a few seconds for `pid_file` to name a process.
void wait_for_pid_file(const std::string& pid_file) {
    for (int i = 0; i < 500; ++i) {
        std::ifstream file(pid_file);
        pid_t pid = 0;
        // The shell creates the file before it writes the number, so an empty file means trying
        // again.
        if (file >> pid && pid > 0) {
            return;
        }
        std::this_thread::sleep_for(10ms);
    }
    FAIL() << pid_file << " was not written";
}

struct RunCase {
    const char* name;
    std::vector<std::string> command;
    ProbeOutcome::End end;
    int code;
    std::string detail;
};

TEST(SandboxCheck, RunProbeTellsHowTheCommandEnded) {
    // `code` is the exit status or the signal number, 15 for SIGTERM. The second command also
    // writes to stdout and a second line to stderr; neither may appear in the detail.
    const std::vector<RunCase> cases{
        {"succeeds", {"/bin/true"}, ProbeOutcome::End::exited, 0, ""},
        {"fails and says why, first line only",
         {"/bin/sh", "-c", "echo out; printf 'bwrap: no namespace\\nsecond\\n' >&2; exit 1"},
         ProbeOutcome::End::exited,
         1,
         "bwrap: no namespace"},
        {"ends by a signal",
         {"/bin/sh", "-c", "kill -TERM $$"},
         ProbeOutcome::End::signalled,
         15,
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto outcome = run_probe(c.command);
        EXPECT_EQ(outcome.end, c.end);
        EXPECT_EQ(outcome.code, c.code);
        EXPECT_EQ(outcome.detail, c.detail);
    }
    // A program that cannot be started is an end of its own, not an exit status, and the detail
    // holds the system's reason.
    const auto missing = run_probe({"/nonexistent/bwrap"});
    EXPECT_EQ(missing.end, ProbeOutcome::End::not_started);
    EXPECT_THAT(missing.detail, HasSubstr("No such file"));
}

TEST(SandboxCheck, AProbeThatDoesNotEndInTimeIsKilledWithWhatItStarted) {
    const std::string pid_file = temporary_path("hanging-probe");
    const auto started = std::chrono::steady_clock::now();
    const auto outcome = run_probe(hanging_command(pid_file), 300ms);
    const auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(outcome.end, ProbeOutcome::End::timed_out);
    // After a timeout the code is the time limit in milliseconds.
    EXPECT_EQ(outcome.code, 300);
    EXPECT_EQ(outcome.detail, "stuck");
    EXPECT_GE(waited, 300ms);
    EXPECT_LT(waited, 3s);
    // The file names the background sleep, not the shell. Killing the shell alone would leave the
    // sleep running and fail here.
    EXPECT_TRUE(gone(pid_file));
    std::remove(pid_file.c_str());
}

TEST(SandboxCheck, AProbeEndsAtOnceWhenItIsToldToStop) {
    const int stop = eventfd(0, EFD_CLOEXEC);
    ASSERT_GE(stop, 0);
    const std::string pid_file = temporary_path("stopped-probe");
    std::thread stopper([&] {
        // Stopping before the child exists would leave no process id to check afterwards.
        wait_for_pid_file(pid_file);
        // Also runs when the file never came, since FAIL only leaves the helper. The probe then
        // still ends early and does not use up its 60 seconds.
        eventfd_write(stop, 1);
    });
    const auto started = std::chrono::steady_clock::now();
    const auto outcome = run_probe(hanging_command(pid_file), 60s, stop);
    // Joined before `stop` is closed, because the thread writes to it.
    stopper.join();
    EXPECT_EQ(outcome.end, ProbeOutcome::End::stopped);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
    EXPECT_TRUE(gone(pid_file));
    close(stop);
    std::remove(pid_file.c_str());
}

TEST(SandboxCheck, RunProbeQuotesAShortPartOfALongError) {
    // Prints a zero padded to 500 digits. The detail keeps the first 200 characters and marks the
    // cut with an ellipsis.
    const auto outcome = run_probe({"/bin/sh", "-c", "printf '%0500d' 0 >&2; exit 1"});
    EXPECT_EQ(outcome.detail, std::string(200, '0') + "…");
}

struct VerdictCase {
    const char* name;
    ProbeOutcome::End end;
    int code;
    const char* detail;
    // Texts the description holds; none: the sandbox can start.
    std::vector<std::string> says;
};

TEST(SandboxCheck, TheVerdictSaysWhyAndWhatToDo) {
    using enum ProbeOutcome::End;
    // The meaning of `code` follows `end`: status, signal or milliseconds. 5000 is written as "5
    // seconds" and 300 as "300 ms". With status 0 a message on stderr does not matter, and with an
    // empty detail the "and said" part is left out.
    const std::vector<VerdictCase> cases{
        {"the probe ran", exited, 0, "a warning", {}},
        {"no namespaces",
         exited,
         1,
         "bwrap: No permissions to create new namespace",
         {"the web engine's sandbox cannot start: bubblewrap cannot create its namespaces",
          "/usr/bin/bwrap ended with status 1 and said \"bwrap: No permissions to create new "
          "namespace\"",
          "kernel.unprivileged_userns_clone=1", "does not show its pages without the sandbox"}},
        {"silent failure",
         exited,
         3,
         "",
         {"(/usr/bin/bwrap ended with status 3). Let unprivileged users"}},
        {"killed", signalled, 9, "", {"/usr/bin/bwrap was ended by signal 9"}},
        {"hanging",
         timed_out,
         5000,
         "",
         {"bubblewrap did not finish (/usr/bin/bwrap was still running after 5 seconds and was "
          "ended)",
          "then start Palvenor again", "does not show its pages without the sandbox"}},
        {"hanging a moment", timed_out, 300, "", {"still running after 300 ms"}},
        {"not installed",
         not_started,
         0,
         "Failed to execute child process “/usr/bin/bwrap” (No such file)",
         {"/usr/bin/bwrap (bubblewrap) cannot be run (Failed to execute",
          "Install bubblewrap (the Debian package \"bubblewrap\")",
          "does not show its pages without the sandbox"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto verdict = sandbox_verdict({.end = c.end, .code = c.code, .detail = c.detail});
        // An accepted verdict holds no error text, so the checks below are skipped.
        if (c.says.empty()) {
            EXPECT_TRUE(verdict.has_value());
            continue;
        }
        ASSERT_FALSE(verdict.has_value());
        EXPECT_THAT(verdict.error(), StartsWith("the web engine's sandbox cannot start: "));
        for (const auto& text : c.says) {
            EXPECT_THAT(verdict.error(), HasSubstr(text));
        }
    }
}

TEST(SandboxCheck, GivesTheVerdictOfItsCommandOnceItHasRun) {
    SandboxCheck passing({"/bin/true"});
    EXPECT_TRUE(passing.verdict().has_value());
    // Asking again gives the same answer; the first call does not use it up.
    EXPECT_TRUE(passing.verdict().has_value());
    SandboxCheck failing(
        {"/bin/sh", "-c", "echo 'bwrap: setting up uid map: Permission denied' >&2; exit 1"});
    ASSERT_FALSE(failing.verdict().has_value());
    EXPECT_THAT(failing.verdict().error(), HasSubstr("bwrap: setting up uid map"));
    // One that is never asked is waited for when it goes.
    const SandboxCheck unasked({"/bin/true"});
}

TEST(SandboxCheck, SaysWhenItIsDoneOnceWhetherItIsDoneAlreadyOrNot) {
    SandboxCheck quick({"/bin/true"});
    ASSERT_TRUE(quick.verdict().has_value());
    int calls = 0;
    // The check is already done, so the callback has to run before when_done returns.
    quick.when_done([&] { ++calls; });
    EXPECT_EQ(calls, 1);

    // Atomic because the callback may come from another thread while the probe still runs.
    std::atomic<int> later_calls = 0;
    SandboxCheck slow({"/bin/sh", "-c", "sleep 0.3"});
    slow.when_done([&] { ++later_calls; });
    EXPECT_TRUE(slow.verdict().has_value());
    // verdict waits for the probe, and the callback must have run by the time it returns.
    EXPECT_EQ(later_calls, 1);
}

TEST(SandboxCheck, GoingStopsAProbeThatStillRuns) {
    const std::string pid_file = temporary_path("abandoned-probe");
    const auto started = std::chrono::steady_clock::now();
    {
        const SandboxCheck abandoned(hanging_command(pid_file), 60s);
        // Makes sure the child exists before the scope ends; the destructor then has something to
        // stop, long before the 60 seconds are over.
        wait_for_pid_file(pid_file);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
    EXPECT_TRUE(gone(pid_file));
    std::remove(pid_file.c_str());
}

TEST(SandboxCheck, TheProbeStartsHereAsTheEngineStartsItsPageProcesses) {
    // This machine's bubblewrap works (the end-to-end tests run the sandbox).
    EXPECT_TRUE(sandbox_verdict(run_probe(sandbox_probe_command())).has_value());
}

} // namespace
} // namespace palvenor
