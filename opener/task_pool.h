// SPDX-License-Identifier: MIT
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace palvenor {

// A small asynchronous run time for extension commands: tasks run in order of
// arrival on up to `max_threads` worker threads, which are started only when
// a task needs one. Destruction lets the queued tasks finish, then joins.
class TaskPool {
public:
    explicit TaskPool(std::size_t max_threads);
    ~TaskPool();

    TaskPool(const TaskPool&) = delete;
    TaskPool& operator=(const TaskPool&) = delete;

    // Queues `task`. An exception that escapes it ends only that task.
    void spawn(std::function<void()> task);

private:
    void work();

    const std::size_t max_threads_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> tasks_;
    std::vector<std::thread> threads_;
    std::size_t idle_ = 0;
    bool stopping_ = false;
};

} // namespace palvenor
