// SPDX-License-Identifier: MIT
#include "shell/schemes/scheme_tasks.h"

namespace palvenor {

// Delivers one custom-scheme answer in three steps, asking before each whether both its web view
// and its task still exist. Existence is membership in two mutex-guarded id sets: one process-wide
// for views, one table shared by the copies of a task. Closing or removing through any holder is
// therefore seen by all at their next check.
std::uint64_t LiveIds::add() {
    std::scoped_lock lock(mutex_);
    const std::uint64_t id = next_id_++;
    ids_.insert(id);
    return id;
}

bool LiveIds::remove(std::uint64_t id) {
    std::scoped_lock lock(mutex_);
    // erase() returns 0 or 1 here, so when two threads remove the same id only one gets true.
    return ids_.erase(id) > 0;
}

bool LiveIds::contains(std::uint64_t id) const {
    std::scoped_lock lock(mutex_);
    return ids_.contains(id);
}

LiveWebViews& live_web_views() {
    static LiveWebViews views;
    return views;
}

SchemeTask::SchemeTask(const LiveWebViews& views, WebViewId view,
                       std::shared_ptr<SchemeTaskTable> table, SchemeTaskId id)
    : views_(&views)
    , view_(view)
    , table_(std::move(table))
    , id_(id) {}

bool SchemeTask::is_open() const {
    // One lock at a time, never both: a step may itself take either.
    return views_->contains(view_) && table_->contains(id_);
}

void SchemeTask::close() const {
    table_->remove(id_);
}

SchemeAnswerOutcome answer_scheme_task(const SchemeTask& task, const HttpResponse& response,
                                       const SchemeTaskSteps& steps) {
    if (!task.is_open()) {
        return SchemeAnswerOutcome::dropped;
    }
    steps.send_head(scheme_response_head(response));
    if (!task.is_open()) {
        return SchemeAnswerOutcome::dropped;
    }
    steps.send_body(response.body);
    if (!task.is_open()) {
        return SchemeAnswerOutcome::dropped;
    }
    steps.send_end();
    // Comes after the end step, so the task still counts as open while that step runs.
    task.close();
    return SchemeAnswerOutcome::delivered;
}

} // namespace palvenor
