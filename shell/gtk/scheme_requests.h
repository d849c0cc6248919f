#pragma once

#include "shell/http.h"
#include "shell/platform.h"
#include "shell/scheme_tasks.h"

#include <webkit2/webkit2.h>

namespace palvenor::gtk {

// The request as the scheme's handler sees it: method, URL, every header
// field and the whole body. Main thread.
HttpRequest read_scheme_request(WebKitURISchemeRequest* request);

// The responder for one running task. Called from any thread, it answers on
// the main thread, each step only while the task is open. A responder that is
// dropped unanswered closes the task and the request gets nothing.
SchemeResponder scheme_responder(WebKitURISchemeRequest* request, SchemeTask task);

} // namespace palvenor::gtk
