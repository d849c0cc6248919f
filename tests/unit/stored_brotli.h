// SPDX-License-Identifier: MIT
#pragma once

// Test helper: wraps bytes in a valid Brotli stream without compressing them
// (one uncompressed meta-block, RFC 7932 section 9.2), so that tests can
// build asset tables of any content without the encoder.

#include <cstdint>
#include <string_view>
#include <vector>

namespace palvenor::testing {

// For contents of 1 to 65,536 bytes.
inline std::vector<std::uint8_t> stored_brotli(std::string_view contents) {
    const auto length_minus_one = static_cast<std::uint32_t>(contents.size() - 1);
    // Bit 0: window size 16 (WBITS "0"); bit 1: not the last meta-block;
    // bits 2-3: four length nibbles; bits 4-19: the length less one;
    // bit 20: uncompressed; then zero bits up to the byte boundary.
    const std::uint32_t header = (length_minus_one << 4) | (1U << 20);
    std::vector<std::uint8_t> stream;
    stream.reserve(contents.size() + 4);
    for (const int shift : {0, 8, 16}) {
        stream.push_back(static_cast<std::uint8_t>(header >> shift));
    }
    stream.insert(stream.end(), contents.begin(), contents.end());
    stream.push_back(0x03); // the last meta-block, empty
    return stream;
}

} // namespace palvenor::testing
