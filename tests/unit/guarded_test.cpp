// SPDX-License-Identifier: MIT
#include "shell/guarded.h"

#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>

namespace palvenor {
namespace {

// Runs guarded in a child process with callbacks that throw, and expects SIGABRT and a last line
// naming the callback and the exception's text, or a fixed phrase for a thrown int.
TEST(GuardedDeathTest, AnEscapingExceptionEndsTheProcessNamingTheCallback) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(guarded("load-changed", [] { throw std::runtime_error("no view"); }),
                ::testing::KilledBySignal(SIGABRT), "\nload-changed failed: no view\n$");
    EXPECT_EXIT(guarded("notify::title", [] { throw 42; }), ::testing::KilledBySignal(SIGABRT),
                "\nnotify::title failed: an unknown exception\n$");
}

} // namespace
} // namespace palvenor
