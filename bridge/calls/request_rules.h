// SPDX-License-Identifier: MIT
#pragma once

#include "base/http.h"
#include "bridge/calls/call.h"
#include "bridge/web_view_labels.h"

#include <expected>
#include <optional>

namespace palvenor {

// Turns a request of the "ipc" scheme into a call, applying the request rules
// in their order; the first rule that fails gives the answer that ends the
// request instead (405, 500 with its text, or the 200 of a preflight).
// `owner` is the web view that made the request, nullopt when it is gone.
std::expected<BridgeCall, HttpResponse>
bridge_call_from_request(const HttpRequest& request, const std::optional<WebViewLabels>& owner);

// The refusal of a call larger than `max_body_bytes`: the scheme's answer to
// such a request, and what the page's transport settles such a call with
// before it posts it on the message port.
std::string too_large_refusal();

} // namespace palvenor
