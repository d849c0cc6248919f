// SPDX-License-Identifier: MIT
#include "shell/linux/held_quit_signals.h"

#include "shell/quit_signals.h"

#include <pthread.h>
#include <signal.h>

namespace palvenor {

namespace {

// Builds one signal set from quit_signals for both blocking and unblocking, so the two calls touch
// the same signals and leave the rest of the calling thread's mask as it was.
sigset_t quit_signal_set() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal_number : quit_signals) {
        sigaddset(&set, signal_number);
    }
    return set;
}

} // namespace

void hold_quit_signals() {
    const sigset_t set = quit_signal_set();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void release_quit_signals() {
    const sigset_t set = quit_signal_set();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

} // namespace palvenor
