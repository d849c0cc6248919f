// SPDX-License-Identifier: MIT
#include "shell/linux/held_quit_signals.h"

#include <gtest/gtest.h>

#include <csignal>
#include <pthread.h>
#include <thread>

namespace palvenor {
namespace {

volatile std::sig_atomic_t arrived = 0;

void note_arrival(int /*signal_number*/) {
    arrived = arrived + 1;
}

bool blocked_here(int signal_number) {
    sigset_t mask;
    pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    return sigismember(&mask, signal_number) == 1;
}

// A quit signal that comes while they are held waits, in place of its
// default action, until they are released; threads started meanwhile keep
// them blocked, so that none of them ever takes one.
TEST(HeldQuitSignals, ASignalWaitsUntilReleaseAndThreadsStartedMeanwhileNeverTakeOne) {
    struct sigaction noting {};
    noting.sa_handler = note_arrival;
    sigemptyset(&noting.sa_mask);
    struct sigaction previous {};
    ASSERT_EQ(sigaction(SIGTERM, &noting, &previous), 0);
    arrived = 0;

    hold_quit_signals();
    for (const int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
        EXPECT_TRUE(blocked_here(signal_number)) << signal_number;
    }
    bool blocked_in_thread = false;
    std::thread started([&] { blocked_in_thread = blocked_here(SIGTERM); });
    started.join();
    EXPECT_TRUE(blocked_in_thread);

    pthread_kill(pthread_self(), SIGTERM);
    EXPECT_EQ(arrived, 0);
    release_quit_signals();
    EXPECT_EQ(arrived, 1);
    EXPECT_FALSE(blocked_here(SIGTERM));

    sigaction(SIGTERM, &previous, nullptr);
}

} // namespace
} // namespace palvenor
