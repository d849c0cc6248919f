// SPDX-License-Identifier: MIT
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>

namespace palvenor {

// Reads one JSON text strictly (RFC 8259; a leading byte order mark is
// skipped). Reading holds the input and the value, and no other copy of
// either: each string is written once into a buffer of its size, and nesting
// costs no native stack. A fault is described with its byte offset and at
// most a short excerpt of the input, so that no answer can echo a large text.
std::expected<nlohmann::json, std::string> read_json(std::string_view text);
std::expected<nlohmann::json, std::string> read_json(std::span<const std::uint8_t> bytes);

} // namespace palvenor
