// SPDX-License-Identifier: MIT
#include "bridge/calls/replies.h"

#include "base/shell_names.h"
#include "bridge/json/json_text.h"
#include "bridge/page_scripts.h"

namespace palvenor {

// Builds the scripts that hand a reply back to the page. A reply body becomes JSON text, then a
// script expression, then the second argument of a runCallback call whose first argument picks the
// success or error callback. With id 7 and the text [1,2] the call ends in runCallback(7, [1,2]).
std::string script_value(std::string_view json_text) {
    if (json_text.size() > json_parse_threshold &&
        (json_text.front() == '[' || json_text.front() == '{')) {
        return json_parse_expression(json_text);
    }
    return std::string(json_text);
}

std::string run_callback_script(std::uint32_t id, std::string_view value_expression) {
    std::string script = "window.";
    script += shell_names::bridge_object_global;
    script += ".runCallback(";
    script += std::to_string(id);
    script += ", ";
    // Inserted as it stands, so the caller must pass a complete script expression, not raw text.
    script += value_expression;
    script += ")";
    return script;
}

std::string reply_script(const BridgeReply& reply, std::uint32_t callback, std::uint32_t error) {
    const auto text = json_text(payload_as_json(reply.body));
    // Even a successful reply goes to the error id when its body cannot be written as JSON.
    if (!text) {
        return run_callback_script(error, json_string_text(text.error()));
    }
    const std::uint32_t id = reply.outcome == BridgeReply::Outcome::ok ? callback : error;
    return run_callback_script(id, script_value(*text));
}

} // namespace palvenor
