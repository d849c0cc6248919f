// SPDX-License-Identifier: MIT
#include "base/engine_environment.h"
#include "opener/open_url.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace palvenor {
namespace {

using Args = std::vector<std::string>;

// Checks how the argument list for an opener is built, how such a program is run to its end, and
// how one is started without waiting. The first tests compare argument lists; the later ones start
// real programs and temporary shell scripts and judge them by exit status. StreamCheck gives each
// of its tests a fresh directory with a checking script. The two tests of start_opener follow a
// child through fake_opener, wait_for_pid and reaped, in that order, from its start until its
// parent reaps it.
struct CommandLineCase {
    OpenerPlatform platform;
    OpenRequest request;
    std::expected<Args, std::string> expected;
};

TEST(OpenerCommandLine, PerPlatform) {
    const auto mac = OpenerPlatform::macos;
    const auto linux_desktop = OpenerPlatform::linux_desktop;
    // On macOS "--" ends the options, so even "-n" arrives as a target. The Linux list has no such
    // separator, which is why "-n" has no Linux row here and is refused in the next test. The
    // target "a b;$(c)" must stay one unquoted argument, because no shell reads the list.
    const std::vector<CommandLineCase> cases{
        {mac,
         {"https://other.example/", std::nullopt},
         Args{"OPENER", "--", "https://other.example/"}},
        {mac, {"-n", std::nullopt}, Args{"OPENER", "--", "-n"}},
        {mac,
         {"https://x.example/", "Web Browser"},
         Args{"OPENER", "-a", "Web Browser", "--", "https://x.example/"}},
        {mac, {"a b;$(c)", std::nullopt}, Args{"OPENER", "--", "a b;$(c)"}},
        {linux_desktop,
         {"https://other.example/", std::nullopt},
         Args{"OPENER", "https://other.example/"}},
        {linux_desktop, {"a b;$(c)", std::nullopt}, Args{"OPENER", "a b;$(c)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request.target);
        EXPECT_EQ(opener_command_line(c.platform, "OPENER", c.request), c.expected);
    }
}

// With no "--" in the Linux list, a leading dash is enough for refusal. The last row shows that
// naming an application does not lift the rule.
TEST(OpenerCommandLine, LinuxRefusesWhatWouldBeReadAsAnOption) {
    const std::vector<OpenRequest> refused{
        {"-n", std::nullopt},
        {"--", std::nullopt},
        {"--help", std::nullopt},
        {"-x", "true"},
    };
    for (const auto& request : refused) {
        SCOPED_TRACE(request.target);
        const auto command = opener_command_line(OpenerPlatform::linux_desktop, "OPENER", request);
        // Fatal on purpose: reading error() of an expected that holds a value is undefined.
        ASSERT_FALSE(command.has_value());
        EXPECT_THAT(command.error(), ::testing::HasSubstr(request.target));
    }
}

TEST(OpenerCommandLine, LinuxApplicationIsFoundOnPathAndGetsOnlyTheTarget) {
    const auto command = opener_command_line(OpenerPlatform::linux_desktop, "OPENER",
                                             {"https://x.example/", "true"});
    ASSERT_TRUE(command.has_value()) << command.error();
    // The application found takes the place of "OPENER" instead of being added to it, so the list
    // has two entries. The check comes before the indexing below.
    ASSERT_EQ(command->size(), 2u);
    EXPECT_TRUE(std::filesystem::path((*command)[0]).is_absolute());
    EXPECT_EQ(std::filesystem::path((*command)[0]).filename(), "true");
    EXPECT_EQ((*command)[1], "https://x.example/");
}

TEST(OpenerCommandLine, LinuxApplicationMustBeAProgramOnPath) {
    // The second name is refused for its form even where that program exists: an application is a
    // bare name to look up, not a path. The last one has the right form but is not found.
    for (const char* application : {"", "/bin/true", "../true", "no-such-program-palvenor"}) {
        SCOPED_TRACE(application);
        EXPECT_FALSE(opener_command_line(OpenerPlatform::linux_desktop, "OPENER",
                                         {"https://x.example/", application})
                         .has_value());
    }
}

TEST(RunOpener, SuccessAndFailure) {
    // /bin/true and /bin/false ignore their arguments and exit with 0 and 1, so the result depends
    // on the exit status alone.
    EXPECT_TRUE(run_opener({"/bin/true", "https://x.example/"}).has_value());

    const auto failed = run_opener({"/bin/false", "https://x.example/"});
    ASSERT_FALSE(failed.has_value());
    EXPECT_THAT(failed.error(), ::testing::StartsWith("Launcher "));
    EXPECT_THAT(failed.error(), ::testing::HasSubstr("/bin/false"));
    EXPECT_THAT(failed.error(), ::testing::HasSubstr("https://x.example/"));
    EXPECT_THAT(failed.error(), ::testing::HasSubstr(" failed with exit status 1"));
}

TEST(RunOpener, EndingBySignalIsAFailure) {
    // The shell replaces $$ with its own process id and so kills itself. Such a process has no
    // exit status, and the message must give the signal instead.
    const auto killed = run_opener({"/bin/sh", "-c", "kill -9 $$"});
    ASSERT_FALSE(killed.has_value());
    EXPECT_THAT(killed.error(), ::testing::StartsWith("Launcher "));
    EXPECT_THAT(killed.error(), ::testing::HasSubstr(" failed with signal 9"));
}

// A variable set for the engine alone (the compositing mode, say) would change
// how a browser built on the same engine paints: the opener's programs get the
// program's environment without it.
TEST(RunOpener, TheOpenerGetsTheEnvironmentWithoutTheEngineOnlyVariables) {
    setenv("PALVENOR_TEST_SHARED", "kept", 1);
    set_engine_only_variable("PALVENOR_TEST_ENGINE_ONLY", "1");
    // Proves the variable is set in this process, so its absence in the child means that it was
    // taken out.
    ASSERT_STREQ(std::getenv("PALVENOR_TEST_ENGINE_ONLY"), "1");
    // ${NAME+set} expands to "set" even for a variable that is set but empty, so test -z succeeds
    // only when it is truly unset. The && makes the exit status 0 only if the shared variable also
    // came through.
    EXPECT_TRUE(run_opener({"/bin/sh", "-c",
                            R"(test -z "${PALVENOR_TEST_ENGINE_ONLY+set}" && )"
                            R"(test "$PALVENOR_TEST_SHARED" = kept)"})
                    .has_value());
}

TEST(RunOpener, AProgramThatCannotStartReportsTheSystemError) {
    const auto missing = run_opener({"/nonexistent/palvenor-opener", "https://x.example/"});
    ASSERT_FALSE(missing.has_value());
    // This is the system's text for ENOENT alone, without the "Launcher" prefix of a program that
    // ran and failed.
    EXPECT_EQ(missing.error(), "No such file or directory");
    // An empty list names no program and must come back as an error.
    EXPECT_FALSE(run_opener({}).has_value());
}

// A script that exits 0 only when its standard streams are /dev/null, its
// first argument is the expected target and, when a second argument names a
// descriptor of the caller, it did not inherit that descriptor.
class StreamCheck : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/palvenor-open-url-XXXXXX";
        // mkdtemp writes the final name over the X characters, so the pattern has to be a writable
        // array.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        script_ = dir_ / "check-streams";
        // The temporary stream closes the file at the end of this statement; Linux refuses to
        // execute a file still open for writing. Exit codes 3, 4 and 5 tell which check failed:
        // streams, target or inherited descriptor.
        std::ofstream(script_) << "#!/bin/sh\n"
                                  "for fd in 0 1 2; do\n"
                                  "  [ /proc/$$/fd/$fd -ef /dev/null ] || exit 3\n"
                                  "done\n"
                                  "[ \"$1\" = 'target with spaces' ] || exit 4\n"
                                  "[ -z \"$2\" ] || [ ! -e /proc/$$/fd/$2 ] || exit 5\n"
                                  "exit 0\n";
        std::filesystem::permissions(script_, std::filesystem::perms::owner_all);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path dir_;
    std::filesystem::path script_;
};

TEST_F(StreamCheck, StandardStreamsAreTheNullDeviceAndNothingElseIsInherited) {
    // Inheritable on purpose: the opener must still not receive it.
    const int inheritable = open("/dev/zero", O_RDONLY);
    // A number below 3 would be one of the standard streams, which the script does find open, and
    // it would exit 5 for the wrong reason.
    ASSERT_GE(inheritable, 3);
    const auto result =
        run_opener({script_.string(), "target with spaces", std::to_string(inheritable)});
    // Closed only after the run, since the descriptor must be open in this process while the child
    // starts.
    close(inheritable);
    EXPECT_TRUE(result.has_value()) << result.error();
}

TEST_F(StreamCheck, OpenUrlRunsTheOpenerForThisPlatform) {
    EXPECT_TRUE(open_url(script_.string(), {"target with spaces", std::nullopt}).has_value());
    // The script exits 4 for this target, which shows that the target reaches it and that its exit
    // status reaches the caller.
    EXPECT_FALSE(open_url(script_.string(), {"other target", std::nullopt}).has_value());
}

// Whether process `pid` is gone, reaped by its parent: a child that has
// ended but was not reaped stays in the table as a zombie.
bool reaped(const std::string& pid) {
    // Up to 1000 polls of 10 ms, so a child that is never reaped fails the test after about ten
    // seconds instead of hanging it.
    for (int i = 0; i < 1000; ++i) {
        if (!std::filesystem::exists("/proc/" + pid)) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// A fake opener that writes its process id into `pid_file` and then waits
// until `release` exists (at once when none is given).
std::filesystem::path fake_opener(const std::filesystem::path& dir,
                                  const std::filesystem::path& pid_file,
                                  const std::optional<std::filesystem::path>& release) {
    const auto path = dir / "fake-opener";
    std::ofstream script(path);
    // The id is written under another name and then moved into place, so a reader polling pid_file
    // never sees an empty or half-written file.
    script << "#!/bin/sh\necho $$ > '" << pid_file.string() << ".part'\n"
           << "mv '" << pid_file.string() << ".part' '" << pid_file.string() << "'\n";
    if (release) {
        script << "while [ ! -e '" << release->string() << "' ]; do sleep 0.02; done\n";
    }
    // Flushes and closes the script before it is started; executing it while it is open for
    // writing would fail.
    script.close();
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
}

// Polls for about ten seconds and returns an empty string if no id appeared. Callers must check
// for that: with an empty id, reaped would look at /proc/ itself, which always exists.
std::string wait_for_pid(const std::filesystem::path& pid_file) {
    std::string pid;
    for (int i = 0; i < 1000 && pid.empty(); ++i) {
        std::ifstream(pid_file) >> pid;
        if (pid.empty()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    return pid;
}

TEST_F(StreamCheck, StartOpenerReturnsWhileTheOpenerRuns) {
    const auto release = dir_ / "release";
    const auto pid_file = dir_ / "pid";
    // It returns at once: if it waited, the opener would never be released.
    ASSERT_TRUE(start_opener({fake_opener(dir_, pid_file, release).string()}).has_value());
    const auto pid = wait_for_pid(pid_file);
    ASSERT_FALSE(pid.empty());
    // Creating the empty file ends the fake opener's loop; until then it cannot exit by itself.
    std::ofstream(release).close();
    EXPECT_TRUE(reaped(pid)) << "the opener was not reaped";

    // A program that cannot start is reported to the caller, although nobody waits for its end.
    EXPECT_FALSE(start_opener({"/nonexistent/palvenor-opener"}).has_value());
    EXPECT_FALSE(start_open_url(script_.string(), {"-n", std::nullopt}).has_value());
}

// No event loop runs here, as none of GLib's runs under AppKit.
TEST_F(StreamCheck, AnOpenerThatEndsAtOnceIsReapedWithoutAnEventLoop) {
    const auto pid_file = dir_ / "pid";
    ASSERT_TRUE(start_opener({fake_opener(dir_, pid_file, std::nullopt).string()}).has_value());
    // The id stays readable after the opener has ended, because it is kept in a file.
    const auto pid = wait_for_pid(pid_file);
    ASSERT_FALSE(pid.empty());
    EXPECT_TRUE(reaped(pid)) << "the opener was left a zombie";
}

} // namespace
} // namespace palvenor
