// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace palvenor {

// True when every byte is a tab or printable ASCII (space to tilde): the only
// header values the bridge reads as text.
bool is_header_text(std::string_view value);

// An unsigned 32-bit decimal: an optional leading "+", then one or more
// digits, its value below 2^32. Anything else (empty, a sign alone, "-", any
// other character, a larger value) is not one.
std::optional<std::uint32_t> parse_unsigned_32(std::string_view text);

// Replaces each "%XX" (two hex digits) by its byte; a "%" not followed by two
// hex digits stays as it is.
std::string percent_decode(std::string_view text);

// A media type as a Content-Type value writes it: type "/" subtype, then
// optional ";" parameters (token "=" token or quoted string), whitespace
// allowed around the parts. Absent when the value is not one.
struct MediaType {
    std::string type;    // lower case
    std::string subtype; // lower case
};
std::optional<MediaType> parse_media_type(std::string_view value);

} // namespace palvenor
