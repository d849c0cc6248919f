// SPDX-License-Identifier: MIT
#pragma once

#include "base/http.h"
#include "shell/schemes/scheme_response.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_set>

namespace palvenor {

using WebViewId = std::uint64_t;
using SchemeTaskId = std::uint64_t;

// A locked set of live ids, each handed out once. Ids are never reused, so a
// late answer holding an old id can never reach a newer holder. The sets
// below are types of their own, so a view set and a task table cannot be
// swapped where both are asked for.
class LiveIds {
public:
    // Registers a new id, never handed out before.
    std::uint64_t add();
    // True when the id was still there.
    bool remove(std::uint64_t id);
    bool contains(std::uint64_t id) const;

private:
    mutable std::mutex mutex_;
    std::unordered_set<std::uint64_t> ids_;
    std::uint64_t next_id_ = 1;
};

// The web views that exist now. Custom-scheme answers, which may come late
// and from any thread, consult it before touching a view.
class LiveWebViews : public LiveIds {};

// The process's set of live web views.
LiveWebViews& live_web_views();

// One web view's running custom-scheme tasks.
class SchemeTaskTable : public LiveIds {};

// A running task as its responder holds it: cheap to copy, safe to keep
// after the view is gone, usable from any thread.
class SchemeTask {
public:
    SchemeTask(const LiveWebViews& views, WebViewId view, std::shared_ptr<SchemeTaskTable> table,
               SchemeTaskId id);

    // True while the web view is live and the task is still in its table.
    bool is_open() const;
    // Removes the task from its table.
    void close() const;

    SchemeTaskId id() const { return id_; }

private:
    const LiveWebViews* views_;
    WebViewId view_;
    std::shared_ptr<SchemeTaskTable> table_;
    SchemeTaskId id_;
};

// The three steps of an answer as the platform performs them.
struct SchemeTaskSteps {
    std::function<void(const SchemeResponseHead&)> send_head;
    std::function<void(const Bytes& body)> send_body;
    std::function<void()> send_end;
};

enum class SchemeAnswerOutcome { delivered, dropped };

// Sends head, body and end of `response` through `steps`, each only while the
// task is still open (it gets nothing more once a check fails), then removes
// the task from its table. No lock is held while a step runs, so a step may
// stop tasks or remove views itself.
SchemeAnswerOutcome answer_scheme_task(const SchemeTask& task, const HttpResponse& response,
                                       const SchemeTaskSteps& steps);

} // namespace palvenor
