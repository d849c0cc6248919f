/*
 * Keeps the ids of the live web views and of the open scheme tasks in two mutex-guarded sets, and
 * answers a task in steps that stop as soon as either id is gone. A view or task is added first
 * and removed when it ends; a SchemeTask ties one of each together. answer_scheme_task sends head,
 * body and end in that order, asks is_open before each, and closes the task after the end.
 */
#include "shell/scheme_tasks.h"

namespace palvenor {

WebViewId LiveWebViews::add() {
    std::scoped_lock lock(mutex_);
    const WebViewId view = next_id_++;
    views_.insert(view);
    return view;
}

void LiveWebViews::remove(WebViewId view) {
    std::scoped_lock lock(mutex_);
    views_.erase(view);
}

bool LiveWebViews::contains(WebViewId view) const {
    std::scoped_lock lock(mutex_);
    return views_.contains(view);
}

LiveWebViews& live_web_views() {
    // Built on the first call, which C++ makes thread-safe; all callers share this one set.
    static LiveWebViews views;
    return views;
}

SchemeTaskId SchemeTaskTable::add() {
    std::scoped_lock lock(mutex_);
    const SchemeTaskId task = next_id_++;
    tasks_.insert(task);
    return task;
}

bool SchemeTaskTable::remove(SchemeTaskId task) {
    std::scoped_lock lock(mutex_);
    // True only for the call that really took the id out; a second removal gives false.
    return tasks_.erase(task) > 0;
}

bool SchemeTaskTable::contains(SchemeTaskId task) const {
    std::scoped_lock lock(mutex_);
    return tasks_.contains(task);
}

// Only the address of `views` is kept, so it must outlive the task, while the table is kept alive
// by shared ownership.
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
    // Asked again because the view or task may have ended during the step before; the rest is then
    // not sent.
    if (!task.is_open()) {
        return SchemeAnswerOutcome::dropped;
    }
    steps.send_body(response.body);
    if (!task.is_open()) {
        return SchemeAnswerOutcome::dropped;
    }
    steps.send_end();
    task.close();
    return SchemeAnswerOutcome::delivered;
}

} // namespace palvenor
