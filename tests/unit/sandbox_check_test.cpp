// SPDX-License-Identifier: MIT
#include "shell/linux/sandbox_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace palvenor {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

struct RunCase {
    const char* name;
    std::vector<std::string> command;
    ProbeOutcome::End end;
    int code;
    std::string detail;
};

TEST(SandboxCheck, RunProbeTellsHowTheCommandEnded) {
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
    const auto missing = run_probe({"/nonexistent/bwrap"});
    EXPECT_EQ(missing.end, ProbeOutcome::End::not_started);
    EXPECT_THAT(missing.detail, HasSubstr("No such file"));
}

TEST(SandboxCheck, RunProbeQuotesAShortPartOfALongError) {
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
    EXPECT_TRUE(passing.verdict().has_value());
    SandboxCheck failing(
        {"/bin/sh", "-c", "echo 'bwrap: setting up uid map: Permission denied' >&2; exit 1"});
    ASSERT_FALSE(failing.verdict().has_value());
    EXPECT_THAT(failing.verdict().error(), HasSubstr("bwrap: setting up uid map"));
    // One that is never asked is waited for when it goes.
    const SandboxCheck unasked({"/bin/true"});
}

TEST(SandboxCheck, TheProbeStartsHereAsTheEngineStartsItsPageProcesses) {
    // This machine's bubblewrap works (the end-to-end tests run the sandbox).
    EXPECT_TRUE(sandbox_verdict(run_probe(sandbox_probe_command())).has_value());
}

} // namespace
} // namespace palvenor
