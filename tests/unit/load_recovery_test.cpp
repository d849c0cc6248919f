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
        SCOPED_TRACE(static_cast<int>(failure));
        SCOPED_TRACE(static_cast<int>(network));
        EXPECT_EQ(status_page_for_failed_load("https://palvenor.org/feed", "palvenor.org", failure,
                                              network),
                  page);
    }
}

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
    EXPECT_FALSE(retries_by_itself(StatusPage::stopped));
}

TEST(LoadRecovery, RetriesBackOffFromSecondsToAMinute) {
    RetryBackoff backoff;
    std::vector<milliseconds> delays;
    for (int i = 0; i < 9; ++i) {
        delays.push_back(backoff.next_delay());
    }
    EXPECT_EQ(delays, (std::vector<milliseconds>{2s, 4s, 8s, 16s, 32s, 60s, 60s, 60s, 60s}));

    backoff.reset();
    EXPECT_EQ(backoff.next_delay(), 2s);
    EXPECT_EQ(backoff.next_delay(), 4s);
}

TEST(LoadRecovery, ManyFailuresStayAtAMinute) {
    RetryBackoff backoff;
    for (int i = 0; i < 10'000; ++i) {
        backoff.next_delay();
    }
    EXPECT_EQ(backoff.next_delay(), 60s);
}

class CrashBackoffTest : public ::testing::Test {
protected:
    using Action = CrashResponse::Action;
    static constexpr auto service = CrashBackoff::Showing::service_page;

    // A clock the test moves by hand.
    CrashBackoff::Clock::time_point now{std::chrono::hours(1000)};
    CrashBackoff backoff;

    CrashResponse crash_after(CrashBackoff::Clock::duration wait,
                              CrashBackoff::Showing showing = service) {
        now += wait;
        return backoff.crashed(now, showing);
    }
};

TEST_F(CrashBackoffTest, TheReloadDelayGrowsWithEachCrashThenThePageStops) {
    EXPECT_EQ(crash_after(0s), (CrashResponse{Action::reload, 2s}));
    EXPECT_EQ(crash_after(2300ms), (CrashResponse{Action::reload, 4s}));
    EXPECT_EQ(crash_after(4300ms), (CrashResponse{Action::reload, 8s}));
    EXPECT_EQ(crash_after(8300ms), (CrashResponse{Action::reload, 16s}));
    EXPECT_EQ(crash_after(16300ms).action, Action::show_stopped_page);
}

TEST_F(CrashBackoffTest, KillsInQuickSuccessionStopThePageAfterFive) {
    std::vector<Action> actions;
    for (int i = 0; i < 20; ++i) {
        actions.push_back(crash_after(50ms).action);
    }
    const std::vector<Action> expected(4, Action::reload);
    EXPECT_EQ(std::vector<Action>(actions.begin(), actions.begin() + 4), expected);
    // Once stopped, further crashes within the minute stop it again at once:
    // "Try again" gets one attempt, not a new round of reloads.
    for (std::size_t i = 4; i < actions.size(); ++i) {
        EXPECT_EQ(actions[i], Action::show_stopped_page) << i;
    }
}

TEST_F(CrashBackoffTest, CrashesAMinuteApartAreEachAFirstCrash) {
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(crash_after(60s), (CrashResponse{Action::reload, 2s})) << i;
    }
}

TEST_F(CrashBackoffTest, OnlyCrashesOfTheLastMinuteCount) {
    crash_after(0s);
    crash_after(1s);
    crash_after(1s);
    crash_after(1s);
    // The first three leave the window; the fourth is still in it, so this is the second.
    EXPECT_EQ(crash_after(59s), (CrashResponse{Action::reload, 4s}));
}

TEST_F(CrashBackoffTest, ACrashOfTheStoppedPageItselfDoesNothing) {
    for (int i = 0; i < 5; ++i) {
        crash_after(100ms);
    }
    EXPECT_EQ(crash_after(100ms, CrashBackoff::Showing::stopped_page).action, Action::nothing);
    // Even a first crash: the stopped page is never reloaded into a loop.
    CrashBackoff fresh;
    EXPECT_EQ(fresh.crashed(now, CrashBackoff::Showing::stopped_page).action, Action::nothing);
}

// The steps a page recovery tells its status-page state, by name.
enum class Step { request_stopped, request_offline, due, fail, commit };

void take(StatusPageState& state, Step step) {
    switch (step) {
    case Step::request_stopped:
        state.show_requested(StatusPage::stopped);
        return;
    case Step::request_offline:
        state.show_requested(StatusPage::offline);
        return;
    case Step::due:
        state.show_due();
        return;
    case Step::fail:
        state.show_failed();
        return;
    case Step::commit:
        state.committed();
        return;
    }
}

TEST(StatusPageState, ACrashLeavesTheStoppedPageAloneWhileItIsWaitingLoadingOrShown) {
    using Action = CrashResponse::Action;
    struct Case {
        std::string name;
        std::vector<Step> steps;
        Action action;
    };
    const std::vector<Case> cases = {
        {"a page of the service", {}, Action::reload},
        {"stopped page waiting", {Step::request_stopped}, Action::nothing},
        {"stopped page loading", {Step::request_stopped, Step::due}, Action::nothing},
        {"stopped page shown", {Step::request_stopped, Step::due, Step::commit}, Action::nothing},
        {"stopped page refused before its commit",
         {Step::request_stopped, Step::due, Step::fail},
         Action::reload},
        {"stopped page replaced", {Step::request_stopped, Step::request_offline}, Action::reload},
        {"offline page shown", {Step::request_offline, Step::due, Step::commit}, Action::reload},
        {"service page after the stopped page",
         {Step::request_stopped, Step::due, Step::commit, Step::commit},
         Action::reload},
    };
    for (const auto& [name, steps, action] : cases) {
        SCOPED_TRACE(name);
        StatusPageState state;
        for (const Step step : steps) {
            take(state, step);
        }
        EXPECT_EQ(state.content_crashed(CrashBackoff::Clock::now()).action, action);
    }
}

TEST(StatusPageState, TheWaitingPageLoadsThenShowsAtTheNextCommit) {
    StatusPageState state;
    EXPECT_EQ(state.show_due(), std::nullopt);
    state.show_requested(StatusPage::unreachable);
    state.show_requested(StatusPage::insecure);
    EXPECT_FALSE(state.loading());
    EXPECT_EQ(state.show_due(), StatusPage::insecure);
    // Only once: the page asked for is on its way.
    EXPECT_EQ(state.show_due(), std::nullopt);
    EXPECT_TRUE(state.loading());
    EXPECT_EQ(state.shown(), std::nullopt);
    state.committed();
    EXPECT_FALSE(state.loading());
    EXPECT_EQ(state.shown(), StatusPage::insecure);
    state.committed();
    EXPECT_EQ(state.shown(), std::nullopt);
}

TEST(StatusPageState, ShownPagesThatRetryBackOffUntilTheServiceIsBack) {
    StatusPageState state;
    const auto commit_status_page = [&](StatusPage page) {
        state.show_requested(page);
        state.show_due();
        return state.committed();
    };
    EXPECT_EQ(commit_status_page(StatusPage::unreachable), 2s);
    EXPECT_EQ(commit_status_page(StatusPage::offline), 4s);
    EXPECT_EQ(commit_status_page(StatusPage::unreachable), 8s);
    // The pages that wait for the user never retry by themselves.
    EXPECT_EQ(commit_status_page(StatusPage::insecure), std::nullopt);
    EXPECT_EQ(commit_status_page(StatusPage::stopped), std::nullopt);
    // A page of the service in the view: the next failure starts again.
    EXPECT_EQ(state.committed(), std::nullopt);
    EXPECT_EQ(commit_status_page(StatusPage::offline), 2s);
}

} // namespace
} // namespace palvenor
