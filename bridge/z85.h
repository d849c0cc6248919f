// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace palvenor {

// The Z85 encoding: each group of 4 bytes, read as a big-endian 32-bit number,
// becomes 5 base-85 digits, most significant first. `bytes.size()` must be a
// multiple of 4; for any other length the result is empty.
std::string z85_encode(std::span<const std::uint8_t> bytes);

} // namespace palvenor
