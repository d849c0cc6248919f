// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace palvenor::generate {

// `constexpr std::uint8_t NAME[] = {...};` holding `bytes` (which must not be empty).
std::string byte_array_definition(std::string_view name, std::span<const std::uint8_t> bytes);

// A C++ string literal for any bytes: printable ASCII as it is, everything else
// (and the quote and backslash) as three-digit octal escapes, which never run
// into the character that follows.
std::string string_literal(std::string_view text);

} // namespace palvenor::generate
