// SPDX-License-Identifier: MIT
#include "shell/downloads/page_download_limit.h"

#include <gtest/gtest.h>

#include <vector>

namespace palvenor {
namespace {

using std::chrono::milliseconds;

struct Step {
    // Time since the start.
    milliseconds at;
    DownloadInitiator initiator;
    bool admitted;
};

TEST(PageDownloadLimit, ABurstThenOneEveryTwoSecondsAndTheUserAlways) {
    const auto page = DownloadInitiator::page;
    const auto user = DownloadInitiator::user;
    const std::vector<Step> steps = {
        // The burst of five at once, then nothing more.
        {milliseconds(0), page, true},
        {milliseconds(0), page, true},
        {milliseconds(0), page, true},
        {milliseconds(0), page, true},
        {milliseconds(0), page, true},
        {milliseconds(0), page, false},
        {milliseconds(1999), page, false},
        // The user's downloads count against nothing.
        {milliseconds(1999), user, true},
        {milliseconds(1999), user, true},
        // One earned every two seconds, counted from the burst's end.
        {milliseconds(2000), page, true},
        {milliseconds(2000), page, false},
        {milliseconds(3999), page, false},
        {milliseconds(4000), page, true},
        // A long quiet earns at most the burst again.
        {milliseconds(60000), page, true},
        {milliseconds(60000), page, true},
        {milliseconds(60000), page, true},
        {milliseconds(60000), page, true},
        {milliseconds(60000), page, true},
        {milliseconds(60000), page, false},
        // Half-earned time is kept: 61 s earns nothing, 62 s one.
        {milliseconds(61000), page, false},
        {milliseconds(62000), page, true},
    };
    const std::chrono::steady_clock::time_point start{std::chrono::hours(1)};
    auto now = start;
    PageDownloadLimit limit([&] { return now; });
    for (const auto& step : steps) {
        now = start + step.at;
        EXPECT_EQ(limit.admit(step.initiator), step.admitted)
            << step.at.count() << " ms, " << (step.initiator == user ? "user" : "page");
    }
}

TEST(PageDownloadLimit, PageDownloadsEverySixMillisecondsForSixSecondsSaveEight) {
    const std::chrono::steady_clock::time_point start{};
    auto now = start;
    PageDownloadLimit limit([&] { return now; });
    std::size_t admitted = 0;
    for (int i = 0; i <= 1000; ++i) {
        now = start + milliseconds(6 * i);
        admitted += limit.admit(DownloadInitiator::page) ? 1 : 0;
    }
    // The burst of five, then one at 2, 4 and 6 seconds.
    EXPECT_EQ(admitted, 8U);
}

} // namespace
} // namespace palvenor
