// SPDX-License-Identifier: MIT
#include "shell/downloads/expected_downloads.h"

#include <gtest/gtest.h>

#include <string>

namespace palvenor {
namespace {

// Checks the store that ties a URL to what is known about its coming download, such as the link
// name and the initiator. expect() adds an entry, and take() hands out the oldest one for exactly
// that URL and removes it, or gives nothing when none is left.
TEST(ExpectedDownloads, EachIsTakenOnceOldestFirst) {
    ExpectedDownloads expected;
    expected.expect("https://a/x", {.link_name = "first", .initiator = DownloadInitiator::user});
    expected.expect("https://a/x", {.link_name = "second", .initiator = DownloadInitiator::page});
    EXPECT_FALSE(expected.take("https://a/y"));
    const auto first = expected.take("https://a/x");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->link_name, "first");
    EXPECT_EQ(first->initiator, DownloadInitiator::user);
    EXPECT_EQ(expected.take("https://a/x")->link_name, "second");
    EXPECT_FALSE(expected.take("https://a/x"));
}

TEST(ExpectedDownloads, APageThatNeverDownloadsHoldsOnlyTheNewest) {
    ExpectedDownloads expected;
    // The newest 64 entries survive: 1000 - 64 = 936, so 935 is the last one dropped and 936 the
    // oldest kept.
    for (int i = 0; i < 1000; ++i) {
        expected.expect("https://a/" + std::to_string(i), {});
    }
    EXPECT_FALSE(expected.take("https://a/0"));
    EXPECT_FALSE(expected.take("https://a/935"));
    EXPECT_TRUE(expected.take("https://a/936"));
    EXPECT_TRUE(expected.take("https://a/999"));
}

} // namespace
} // namespace palvenor
