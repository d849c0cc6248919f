// SPDX-License-Identifier: MIT
#pragma once

#include "base/http.h"
#include "bridge/calls/call.h"

#include <string_view>

namespace palvenor {

// The answers of the "ipc" scheme. Each carries "Access-Control-Allow-Origin"
// "*" and "Access-Control-Expose-Headers" "Vantrel-Response", so that the
// page may read it.

// 200 to a preflight, with "Access-Control-Allow-Headers" "*".
HttpResponse options_answer();

// `status` with `text` as a "text/plain" body: the refusals of the request rules.
HttpResponse plain_text_answer(int status, std::string_view text);

// A call's reply: 200 with "Vantrel-Response" "ok" or "error" and the body as
// JSON ("application/json") or raw bytes ("application/octet-stream").
HttpResponse reply_answer(const BridgeReply& reply);

} // namespace palvenor
