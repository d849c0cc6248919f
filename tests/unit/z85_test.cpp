// SPDX-License-Identifier: MIT
#include "bridge/bridge_key.h"
#include "bridge/z85.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace palvenor {
namespace {

// Checks the Z85 encoder against fixed pairs of bytes and text, then the bridge keys, which must
// consist of characters from the same alphabet.
TEST(Z85, EncodesTheTable) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        std::string_view text;
    };
    // Four bytes are read as one big-endian number and written as five base-85 digits. 0x55 is 85,
    // one times 85 plus 0, hence "00010".
    const std::vector<Case> cases = {
        {{0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B}, "HelloWorld"}, // the published vector
        {{}, ""},
        {{0x00, 0x00, 0x00, 0x00}, "00000"},
        {{0xFF, 0xFF, 0xFF, 0xFF}, "%nSc0"},
        {{0x00, 0x00, 0x00, 0x01}, "00001"},
        {{0x00, 0x00, 0x00, 0x55}, "00010"},
        {{0x01, 0x02, 0x03}, ""}, // not a multiple of 4
        {{0x01, 0x02, 0x03, 0x04, 0x05}, ""},
    };
    for (const auto& [bytes, text] : cases) {
        // Empty input and a refused length both give an empty text, so the byte count in the
        // message tells the rows apart.
        EXPECT_EQ(z85_encode(bytes), text) << "for " << bytes.size() << " bytes";
    }
}

TEST(BridgeKey, IsTwentyZ85CharactersAndNewEachTime) {
    constexpr std::string_view alphabet =
        "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";
    const auto first = make_bridge_key();
    const auto second = make_bridge_key();
    // Both results must hold a value before the loop dereferences them.
    ASSERT_TRUE(first.has_value()) << first.error();
    ASSERT_TRUE(second.has_value()) << second.error();
    for (const auto& key : {*first, *second}) {
        EXPECT_EQ(key.size(), 20u);
        EXPECT_EQ(key.find_first_not_of(alphabet), std::string::npos) << key;
    }
    EXPECT_NE(*first, *second);
}

} // namespace
} // namespace palvenor
