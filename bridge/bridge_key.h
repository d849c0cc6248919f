// SPDX-License-Identifier: MIT
#pragma once

#include <expected>
#include <string>

namespace palvenor {

// The number of random bytes behind a bridge key, and the key's length.
inline constexpr std::size_t bridge_key_bytes = 16;
inline constexpr std::size_t bridge_key_length = 20;

// A new bridge key: 16 bytes from the system's entropy source (getentropy),
// Z85-encoded into 20 characters. Fails with the operating system's error text
// when the entropy source fails.
std::expected<std::string, std::string> make_bridge_key();

} // namespace palvenor
