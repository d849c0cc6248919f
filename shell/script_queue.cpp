// SPDX-License-Identifier: MIT
#include "shell/script_queue.h"

namespace palvenor {

void ScriptQueue::evaluate(std::string script, const Runner& run) {
    {
        std::scoped_lock lock(mutex_);
        if (!committed_) {
            waiting_.push_back(std::move(script));
            return;
        }
    }
    // The runner is called without the lock so that it may evaluate again.
    run(script);
}

void ScriptQueue::commit(const Runner& run) {
    std::vector<std::string> waiting;
    {
        std::scoped_lock lock(mutex_);
        if (committed_) {
            return;
        }
        committed_ = true;
        waiting.swap(waiting_);
    }
    for (const auto& script : waiting) {
        run(script);
    }
}

} // namespace palvenor
