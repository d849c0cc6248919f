// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace palvenor {

// Scripts a web view is asked to evaluate before its first page commit wait
// here; the commit runs them in order, and from then on every script runs at
// once. Evaluation and the commit may come from different threads.
class ScriptQueue {
public:
    using Runner = std::function<void(const std::string& script)>;

    // Runs `script` through `run` when the first commit has happened; keeps it otherwise.
    void evaluate(std::string script, const Runner& run);

    // At a page commit: the first call runs every kept script through `run`,
    // in order, and drops the queue for good; later calls do nothing.
    void commit(const Runner& run);

private:
    std::mutex mutex_;
    bool committed_ = false;
    std::vector<std::string> waiting_;
};

} // namespace palvenor
