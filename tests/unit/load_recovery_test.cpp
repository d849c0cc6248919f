// SPDX-License-Identifier: MIT
#include "shell/recovery/load_recovery.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace palvenor {
namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;

// The URL is on the service's host in every row, so that only the failure and the network state
// decide the outcome. An absent page means that no status page is shown.
TEST(LoadRecovery, EachFailureOfAServicePageHasItsPage) {
    struct Case {
        LoadFailure failure;
        NetworkState network;
        std::optional<StatusPage> page;
    };
    const auto up = NetworkState::available;
    const auto down = NetworkState::unavailable;
    const std::vector<Case> cases = {
        {LoadFailure::name_not_resolved, up, StatusPage::unreachable},
        {LoadFailure::connection_refused, up, StatusPage::unreachable},
        {LoadFailure::connection_reset, up, StatusPage::unreachable},
        {LoadFailure::timed_out, up, StatusPage::unreachable},
        {LoadFailure::proxy_failed, up, StatusPage::unreachable},
        {LoadFailure::other_network, up, StatusPage::unreachable},
        // Without a network every failure to connect is being offline.
        {LoadFailure::name_not_resolved, down, StatusPage::offline},
        {LoadFailure::connection_refused, down, StatusPage::offline},
        {LoadFailure::timed_out, down, StatusPage::offline},
        {LoadFailure::other_network, down, StatusPage::offline},
        {LoadFailure::no_route, up, StatusPage::offline},
        {LoadFailure::no_route, down, StatusPage::offline},
        // A TLS failure is never "offline", whatever the network.
        {LoadFailure::tls, up, StatusPage::insecure},
        {LoadFailure::tls, down, StatusPage::insecure},
        // A load stopped on purpose, or one the network has no part in, keeps the engine's way.
        {LoadFailure::cancelled, up, std::nullopt},
        {LoadFailure::cancelled, down, std::nullopt},
        {LoadFailure::not_network, up, std::nullopt},
        {LoadFailure::not_network, down, std::nullopt},
    };
    for (const auto& [failure, network, page] : cases) {
        // The two numbers identify the row in a failure message, which would otherwise show only
        // the two pages.
        SCOPED_TRACE(static_cast<int>(failure));
        SCOPED_TRACE(static_cast<int>(network));
        EXPECT_EQ(status_page_for_failed_load("https://palvenor.org/feed", "palvenor.org", failure,
                                              network),
                  page);
    }
}

// The host must be the service's own or end in a dot followed by it. "evilpalvenor.org" ends in
// the same letters but lacks the dot, and "palvenor.org.example" only starts with them. A port
// makes no difference, while the ftp row shows that the right host is not enough without a web
// scheme.
TEST(LoadRecovery, OnlyPagesOfTheServiceHostGetAStatusPage) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"https://palvenor.org/", true},
        {"http://palvenor.org/x?y#z", true},
        {"https://docs.palvenor.org/a", true},
        {"https://a.b.palvenor.org:8443/", true},
        {"https://evilpalvenor.org/", false},
        {"https://palvenor.org.example/", false},
        {"https://other.example/", false},
        {"ftp://palvenor.org/", false},
        {"about:blank", false},
        {"", false},
        {"not a url", false},
    };
    for (const auto& [url, shown] : cases) {
        SCOPED_TRACE(url);
        // A refused connection with the network up gives a page for the service's host, as tested
        // above, so an absent page here can only come from the URL.
        EXPECT_EQ(status_page_for_failed_load(url, "palvenor.org", LoadFailure::connection_refused,
                                              NetworkState::available)
                      .has_value(),
                  shown);
    }
}

TEST(LoadRecovery, OnlyOfflineAndUnreachableRetryByThemselves) {
    EXPECT_TRUE(retries_by_itself(StatusPage::offline));
    EXPECT_TRUE(retries_by_itself(StatusPage::unreachable));
    EXPECT_FALSE(retries_by_itself(StatusPage::insecure));
}

TEST(LoadRecovery, RetriesBackOffFromSecondsToAMinute) {
    RetryBackoff backoff;
    std::vector<milliseconds> delays;
    for (int i = 0; i < 9; ++i) {
        delays.push_back(backoff.next_delay());
    }
    // Each delay is twice the one before until the limit cuts in: after 32 s would come 64 s,
    // which is held to 60 s.
    EXPECT_EQ(delays, (std::vector<milliseconds>{2s, 4s, 8s, 16s, 32s, 60s, 60s, 60s, 60s}));

    backoff.reset();
    EXPECT_EQ(backoff.next_delay(), 2s);
    // The second call shows that the reset restarts the doubling too, not just the first delay.
    EXPECT_EQ(backoff.next_delay(), 4s);
}

TEST(LoadRecovery, ManyFailuresStayAtAMinute) {
    RetryBackoff backoff;
    // Doubling 2000 ms without a limit would overflow a 64-bit count of milliseconds after some
    // fifty steps, so this many calls show that the delay stays bounded.
    for (int i = 0; i < 10'000; ++i) {
        backoff.next_delay();
    }
    EXPECT_EQ(backoff.next_delay(), 60s);
}

// Drives the crash back-off with time points of its own, so that minutes pass without waiting. The
// framework builds a new fixture for each test, which therefore starts with no crashes on record.
class CrashBackoffTest : public ::testing::Test {
protected:
    // A clock the test moves by hand.
    CrashBackoff::Clock::time_point now{std::chrono::hours(1000)};
    CrashBackoff backoff;

    // The wait is the time since the previous crash, added before the crash is reported. The
    // result is the delay until the reload.
    milliseconds crash_after(CrashBackoff::Clock::duration wait) {
        now += wait;
        return backoff.crashed(now);
    }
};

TEST_F(CrashBackoffTest, TheReloadDelayDoublesToSixteenSecondsAndStaysThere) {
    std::vector<milliseconds> delays;
    // Each wait is the delay just given plus 300 ms, as if the page crashed again shortly after
    // its reload. The crashes fall at 0, 2.3, 6.6, 14.9, 31.2, 47.5 and 63.8 s. By the last one
    // the first two are over a minute old, but enough remain to keep the delay at 16 s.
    for (const auto wait : {0ms, 2300ms, 4300ms, 8300ms, 16300ms, 16300ms, 16300ms}) {
        delays.push_back(crash_after(wait));
    }
    EXPECT_EQ(delays, (std::vector<milliseconds>{2s, 4s, 8s, 16s, 16s, 16s, 16s}));
}

TEST_F(CrashBackoffTest, KillsInQuickSuccessionAreEachAnsweredAfterAtMostSixteenSeconds) {
    std::vector<milliseconds> delays;
    for (int i = 0; i < 20; ++i) {
        delays.push_back(crash_after(50ms));
    }
    std::vector<milliseconds> expected{2s, 4s, 8s};
    // Fills the entries from the fourth to the twentieth with the limit.
    expected.resize(20, 16s);
    EXPECT_EQ(delays, expected);
}

TEST_F(CrashBackoffTest, CrashesAMinuteApartAreEachAFirstCrash) {
    for (int i = 0; i < 10; ++i) {
        // A crash exactly 60 s old no longer counts, so every round sees only itself.
        EXPECT_EQ(crash_after(60s), 2s) << i;
    }
}

TEST_F(CrashBackoffTest, OnlyCrashesOfTheLastMinuteCount) {
    // The crashes come at 0, 1, 2 and 3 s and the last one at 62 s. Their ages are then 62, 61, 60
    // and 59 s, and of these only the 59 s one is still inside the minute.
    crash_after(0s);
    crash_after(1s);
    crash_after(1s);
    crash_after(1s);
    // The first three leave the window; the fourth is still in it, so this is the second.
    EXPECT_EQ(crash_after(59s), 4s);
}

TEST_F(CrashBackoffTest, AfterALongRunOfCrashesTheMinuteStillCountsFromTheLatest) {
    // The run ends with crashes at 9 and 10 s. At 68.5 s these are 59.5 and 58.5 s old, while the
    // one at 8 s is 60.5 s old and out. The run is longer than the limit needs, so a record that
    // kept only its earliest crashes would give the wrong count.
    for (int i = 0; i < 10; ++i) {
        crash_after(1s);
    }
    // Only the run's last two crashes are still within the minute: this is the third.
    EXPECT_EQ(crash_after(58500ms), 8s);
    // The run's last one, the one before and this.
    EXPECT_EQ(crash_after(1s), 8s);
    // The latest crash is now exactly a minute old, so this one counts as a first crash again.
    EXPECT_EQ(crash_after(60s), 2s);
}

TEST(StatusPageState, TheWaitingPageLoadsThenShowsAtTheNextCommit) {
    StatusPageState state;
    EXPECT_EQ(state.show_due(), std::nullopt);
    state.show_requested(StatusPage::unreachable);
    // The later request replaces the one still waiting, so the first page is never handed out.
    state.show_requested(StatusPage::insecure);
    EXPECT_FALSE(state.loading());
    EXPECT_EQ(state.show_due(), StatusPage::insecure);
    // Only once: the page asked for is on its way.
    EXPECT_EQ(state.show_due(), std::nullopt);
    EXPECT_TRUE(state.loading());
    // A page on its way is not yet shown; only the commit makes it so.
    EXPECT_EQ(state.shown(), std::nullopt);
    state.committed();
    EXPECT_FALSE(state.loading());
    EXPECT_EQ(state.shown(), StatusPage::insecure);
    // A commit with no status page loading belongs to some other page, so nothing is shown any
    // more.
    state.committed();
    EXPECT_EQ(state.shown(), std::nullopt);
}

TEST(StatusPageState, ShownPagesThatRetryBackOffUntilTheServiceIsBack) {
    StatusPageState state;
    const auto commit_status_page = [&](StatusPage page) {
        state.show_requested(page);
        // Handing the page out is what turns it from waiting into loading, so that the commit
        // after it is taken for the status page. The returned page is not needed here.
        state.show_due();
        return state.committed();
    };
    // The two pages that retry share one back-off: going from one to the other continues the
    // doubling at 4 s instead of starting over.
    EXPECT_EQ(commit_status_page(StatusPage::unreachable), 2s);
    EXPECT_EQ(commit_status_page(StatusPage::offline), 4s);
    EXPECT_EQ(commit_status_page(StatusPage::unreachable), 8s);
    // The page that waits for the user never retries by itself.
    EXPECT_EQ(commit_status_page(StatusPage::insecure), std::nullopt);
    // A page of the service in the view: the next failure starts again.
    EXPECT_EQ(state.committed(), std::nullopt);
    EXPECT_EQ(commit_status_page(StatusPage::offline), 2s);
}

} // namespace
} // namespace palvenor
