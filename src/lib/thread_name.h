// SPDX-License-Identifier: MIT
#pragma once

#include <pthread.h>

namespace palvenor {

// Names the calling thread, as debuggers and failure reports show it. macOS
// names only the calling thread and so takes the name alone.
inline void name_this_thread(const char* name) {
#ifdef __APPLE__
    pthread_setname_np(name);
#else
    pthread_setname_np(pthread_self(), name);
#endif
}

} // namespace palvenor
