// SPDX-License-Identifier: MIT
#pragma once

#include "base/url.h"
#include "bridge/calls/call.h"
#include "bridge/web_view_labels.h"

#include <expected>
#include <string>
#include <string_view>

namespace palvenor {

// Reads a text posted to the "ipc" message handler as a call message: "cmd" a
// text, "callback" and "error" unsigned 32-bit numbers, "payload" any value,
// "__VANTREL_INVOKE_KEY__" a text, "options" absent, null or an object with
// optional "headers" (an object of texts) and "customProtocolIpcBlocked" (a
// boolean). Other members are ignored. Fails with the reader's description.
std::expected<BridgeCall, std::string> bridge_call_from_posted_text(std::string_view text,
                                                                    const Url& frame_url,
                                                                    const WebViewLabels& labels);

// The fault of a posted text larger than `max_body_bytes`.
std::string too_large_message_fault();

// The line that shows a bad posted text's fault in the page's console, and
// the script that shows it there.
std::string posted_text_error_line(std::string_view description);
std::string posted_text_error_script(std::string_view description);

} // namespace palvenor
