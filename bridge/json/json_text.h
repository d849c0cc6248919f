// SPDX-License-Identifier: MIT
#pragma once

#include "bridge/calls/call.h"

#include <nlohmann/json.hpp>

#include <expected>
#include <string>

namespace palvenor {

// The compact JSON text of `value`, or the writer's description of why it has
// none (a text that is not valid UTF-8).
std::expected<std::string, std::string> json_text(const nlohmann::json& value);

// The JSON text of a text value; bytes that are not valid UTF-8 become U+FFFD,
// so it always succeeds. For the host's own messages, which may quote a page's bytes.
std::string json_string_text(std::string_view text);

// A payload as JSON: raw bytes become an array of their values.
nlohmann::json payload_as_json(const Payload& payload);

} // namespace palvenor
