// SPDX-License-Identifier: MIT
#pragma once

#include "bridge/calls/call.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace palvenor {

// JSON texts longer than this that begin with "[" or "{" are written into
// scripts as JSON.parse('…'), which the page parses faster than a literal.
inline constexpr std::size_t json_parse_threshold = 10240;

// A JSON text as a script expression: the text itself, or JSON.parse('…')
// under the rule above.
std::string script_value(std::string_view json_text);

// The script that delivers the reply of a posted call:
// "window.__VANTREL_INTERNALS__.runCallback(<id>, <value>)", the callback id
// for a success and the error id for a failure; raw bytes are written as a
// JSON array. A value with no JSON text sends its writer's description to the
// error id instead.
std::string reply_script(const BridgeReply& reply, std::uint32_t callback, std::uint32_t error);

// "window.__VANTREL_INTERNALS__.runCallback(<id>, <value_expression>)".
std::string run_callback_script(std::uint32_t id, std::string_view value_expression);

} // namespace palvenor
