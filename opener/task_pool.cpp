// SPDX-License-Identifier: MIT
#include "opener/task_pool.h"

namespace palvenor {

TaskPool::TaskPool(std::size_t max_threads)
    : max_threads_(max_threads == 0 ? 1 : max_threads) {}

TaskPool::~TaskPool() {
    {
        std::scoped_lock lock(mutex_);
        stopping_ = true;
    }
    ready_.notify_all();
    for (auto& thread : threads_) {
        thread.join();
    }
}

void TaskPool::spawn(std::function<void()> task) {
    {
        std::scoped_lock lock(mutex_);
        tasks_.push_back(std::move(task));
        if (idle_ == 0 && threads_.size() < max_threads_) {
            threads_.emplace_back([this] { work(); });
        }
    }
    ready_.notify_one();
}

void TaskPool::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idle_;
        ready_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
        --idle_;
        if (tasks_.empty()) {
            return; // stopping, and nothing left to run
        }
        auto task = std::move(tasks_.front());
        tasks_.pop_front();
        lock.unlock();
        try {
            task();
        } catch (...) {
            // The task's own caller decides what a failure means; the worker lives on.
        }
        lock.lock();
    }
}

} // namespace palvenor
