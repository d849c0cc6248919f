// SPDX-License-Identifier: MIT
#include "bridge/z85.h"

#include <string_view>

namespace palvenor {

namespace {

// Encodes bytes as base-85 text: a digit's value is its index in this table, and five digits hold
// any group because 85^5 exceeds 2^32.
constexpr std::string_view z85_alphabet =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";
static_assert(z85_alphabet.size() == 85);

} // namespace

std::string z85_encode(std::span<const std::uint8_t> bytes) {
    if (bytes.size() % 4 != 0) {
        return {};
    }
    std::string text;
    text.reserve(bytes.size() / 4 * 5);
    for (std::size_t group = 0; group < bytes.size(); group += 4) {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            value = (value << 8) | bytes[group + i];
        }
        char digits[5];
        // Remainders come lowest digit first, so the array fills backwards: bytes 0, 0, 0, 86 give
        // "00011".
        for (int i = 4; i >= 0; --i) {
            digits[i] = z85_alphabet[value % 85];
            value /= 85;
        }
        text.append(digits, 5);
    }
    return text;
}

} // namespace palvenor
