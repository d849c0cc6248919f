// SPDX-License-Identifier: MIT
#include "shell/guarded.h"

#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>
#include <string>

namespace palvenor {
namespace {

// Outside the test macros, so that the reported lines are this file's own.
const int throwing_line = __LINE__ + 2;
void throw_from_load_changed() {
    guarded("load-changed", [] { throw std::runtime_error("no view"); });
}
const int throwing_anything_line = __LINE__ + 2;
void throw_anything_from_notify_title() {
    guarded("notify::title", [] { throw 42; });
}

// The report's header names the callback's own place, its message line the
// callback and that the program was running.
TEST(GuardedDeathTest, AnEscapingExceptionEndsTheProcessNamingTheCallbackAndItsPlace) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string header = "^thread '[^']*' failed at tests/unit/guarded_test.cpp:";
    EXPECT_EXIT(throw_from_load_changed(), ::testing::KilledBySignal(SIGABRT),
                header + std::to_string(throwing_line) +
                    ":\nload-changed failed at run time: no view\n$");
    EXPECT_EXIT(throw_anything_from_notify_title(), ::testing::KilledBySignal(SIGABRT),
                header + std::to_string(throwing_anything_line) +
                    ":\nnotify::title failed at run time: an unknown exception\n$");
}

} // namespace
} // namespace palvenor
