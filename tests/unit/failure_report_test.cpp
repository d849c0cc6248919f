// SPDX-License-Identifier: MIT
#include "base/failure_report.h"

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <pthread.h>
#include <string>
#include <thread>

namespace palvenor {
namespace {

// Outside the test macros, so that the reported line is this file's own.
const int failing_line = __LINE__ + 3;
[[noreturn]] void fail_as_reporter() {
    pthread_setname_np(pthread_self(), "reporter");
    fail_start("Palvenor başlatılamadı: no display");
}

// The expected line number is a fixed distance from the constant above to the fail_start call. A
// line added or removed between the two breaks this test.
TEST(FailureReportDeathTest, NamesThreadAndPositionThenAborts) {
    // This style runs the test program afresh for the child process instead of only forking, which
    // is the sounder choice where threads are involved.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The pattern is anchored at both ends, so any further output on stderr would fail the match.
    const std::string expected =
        "^thread 'reporter' failed at tests/unit/failure_report_test.cpp:" +
        std::to_string(failing_line) + ":\nPalvenor başlatılamadı: no display\n$";
    EXPECT_EXIT(fail_as_reporter(), ::testing::KilledBySignal(SIGABRT), expected);
}

// The failure happens on a second thread, yet it must end the whole process, so the join never
// returns.
TEST(FailureReportDeathTest, NamesTheFailingThread) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::thread context([] {
                pthread_setname_np(pthread_self(), "context");
                fail_start("context failure");
            });
            context.join();
        },
        ::testing::KilledBySignal(SIGABRT),
        "^thread 'context' failed at [^\n]+:[0-9]+:\ncontext failure\n$");
}

TEST(FailureReportDeathTest, AReportNameLeavesTheSystemsNameOfTheThread) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::thread named([] {
                pthread_setname_np(pthread_self(), "system-name");
                name_thread_in_reports("main");
                // Larger than the 16 bytes that a Linux thread name takes with its terminator, so
                // the name is read back whole.
                std::array<char, 64> system_name{};
                pthread_getname_np(pthread_self(), system_name.data(), system_name.size());
                // The child process shares no memory with the test, so the name the system reports
                // travels out in the failure text. It is read after name_thread_in_reports, which
                // shows that the call left it alone.
                fail_start(std::string("system name ") + system_name.data());
            });
            named.join();
        },
        ::testing::KilledBySignal(SIGABRT),
        "^thread 'main' failed at [^\n]+:[0-9]+:\nsystem name system-name\n$");
}

} // namespace
} // namespace palvenor
