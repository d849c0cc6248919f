// SPDX-License-Identifier: MIT
#pragma once

#include "base/http.h"
#include "shell/gtk/gobject_ptr.h"
#include "shell/platform.h"
#include "shell/schemes/scheme_tasks.h"

#include <webkit2/webkit2.h>

#include <functional>

namespace palvenor::gtk {

// The request as the scheme's handler sees it: method, URL, every header
// field and the whole body. Main thread.
HttpRequest read_scheme_request(WebKitURISchemeRequest* request);

// A request that gets no answer, as its web view keeps it. Letting go of it
// (main thread) finishes the request with an error, which ends the engine's
// copy; the page meets that error only if its document is still there.
class UnansweredRequest {
public:
    explicit UnansweredRequest(GObjectPtr<WebKitURISchemeRequest> request);
    UnansweredRequest(UnansweredRequest&&) noexcept = default;
    UnansweredRequest& operator=(UnansweredRequest&&) noexcept = default;
    ~UnansweredRequest();

private:
    GObjectPtr<WebKitURISchemeRequest> request_;
};

// Takes a request that its responder dropped unanswered. Main thread.
using KeepUnanswered = std::function<void(UnansweredRequest)>;

// The responder for one running task. Called from any thread, it answers on
// the main thread, each step only while the task is open. A responder that is
// dropped unanswered closes the task and hands the request to `keep`.
SchemeResponder scheme_responder(WebKitURISchemeRequest* request, SchemeTask task,
                                 KeepUnanswered keep);

} // namespace palvenor::gtk
