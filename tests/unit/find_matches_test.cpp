// SPDX-License-Identifier: MIT
#include "shell/linux/find_matches.h"

#include <gtest/gtest.h>

#include <vector>

namespace palvenor {
namespace {

// Checks the text for a number of matches, with a singular for 1 and exact figures up to 1000,
// while 1001 and the largest 32-bit value both read "More than 1000 matches".
TEST(FindMatches, CountText) {
    const std::vector<std::pair<unsigned, std::string>> cases = {
        {0, "No matches"},
        {1, "1 match"},
        {2, "2 matches"},
        {1000, "1000 matches"},
        {1001, "More than 1000 matches"},
        // The engine's answer when it stopped counting.
        {4294967295U, "More than 1000 matches"},
    };
    for (const auto& [count, text] : cases) {
        SCOPED_TRACE(count);
        EXPECT_EQ(match_count_text(count), text);
    }
}

} // namespace
} // namespace palvenor
