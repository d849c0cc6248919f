// SPDX-License-Identifier: MIT
#include "shell/recovery/page_recovery.h"
#include "shell/recovery/status_page.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace palvenor {
namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr const char* failed_url = "https://palvenor.org/feed";
constexpr const char* home_url = "https://palvenor.org/";

// A backend that records what the recovery has it do, and runs its waits
// only when the test says so.
class FakeBackend final : public PageRecoveryCore {
public:
    FakeBackend()
        : PageRecoveryCore("palvenor.org", home_url) {}

    // Ends `wait` as the event loop would; false when it was not running.
    bool end_wait(RecoveryWait wait) {
        if (waits.erase(wait) == 0) {
            return false;
        }
        wait_over(wait);
        return true;
    }

    // Fails a load, shows its status page and commits it, as the engine would.
    void show_status_page(LoadFailure failure, NetworkState network = NetworkState::available) {
        ASSERT_TRUE(load_failed(failed_url, failure, network));
        ASSERT_TRUE(end_wait(RecoveryWait::show_status_page));
        load_started();
        load_committed();
        load_finished();
        done.clear();
    }

    std::vector<std::string> done;
    std::map<RecoveryWait, milliseconds> waits;

private:
    void load_status_html(const std::string& html, const std::string& url) override {
        for (const auto page : {StatusPage::offline, StatusPage::unreachable, StatusPage::insecure,
                                StatusPage::stopped}) {
            if (html == status_page_html(page)) {
                done.push_back("status page " + std::to_string(static_cast<int>(page)) + " at " +
                               url);
                return;
            }
        }
        done.push_back("unknown html at " + url);
    }
    void run_in_status_page(const std::string& script) override {
        done.push_back(script == status_page_button_script() ? "wire button" : "other script");
    }
    void reload_view() override { done.push_back("reload"); }
    void load_failed_page(const std::string& url) override { done.push_back("load " + url); }
    void schedule(RecoveryWait wait, milliseconds delay) override { waits[wait] = delay; }
    void cancel(RecoveryWait wait) override { waits.erase(wait); }
};

std::string status_page_at(StatusPage page, const std::string& url) {
    return "status page " + std::to_string(static_cast<int>(page)) + " at " + url;
}

TEST(PageRecovery, AFailedServicePageGetsItsStatusPageOnTheNextTurnThenRetriesItself) {
    FakeBackend backend;
    EXPECT_TRUE(
        backend.load_failed(failed_url, LoadFailure::connection_refused, NetworkState::available));
    // Not from inside the engine's failure callback.
    EXPECT_THAT(backend.done, IsEmpty());
    EXPECT_EQ(backend.waits.at(RecoveryWait::show_status_page), 0ms);
    ASSERT_TRUE(backend.end_wait(RecoveryWait::show_status_page));
    EXPECT_THAT(backend.done, ElementsAre(status_page_at(StatusPage::unreachable, failed_url)));
    // The status page's own failure is no matter for the user.
    EXPECT_FALSE(
        backend.load_failed(failed_url, LoadFailure::other_network, NetworkState::available));

    backend.done.clear();
    backend.load_committed();
    backend.load_finished();
    EXPECT_THAT(backend.done, ElementsAre("wire button"));
    EXPECT_EQ(backend.waits.at(RecoveryWait::reload), 2s);
    ASSERT_TRUE(backend.end_wait(RecoveryWait::reload));
    EXPECT_THAT(backend.done, ElementsAre("wire button", std::string("load ") + failed_url));
}

TEST(PageRecovery, FailuresThatAreNoMatterForTheUserKeepTheEnginesWay) {
    FakeBackend backend;
    EXPECT_FALSE(backend.load_failed(failed_url, LoadFailure::cancelled, NetworkState::available));
    EXPECT_FALSE(
        backend.load_failed(failed_url, LoadFailure::not_network, NetworkState::available));
    EXPECT_FALSE(backend.load_failed("https://other.example/", LoadFailure::connection_refused,
                                     NetworkState::available));
    EXPECT_THAT(backend.waits, IsEmpty());
}

TEST(PageRecovery, ANewerFailureReplacesTheStatusPageStillWaiting) {
    FakeBackend backend;
    EXPECT_TRUE(backend.load_failed(failed_url, LoadFailure::timed_out, NetworkState::unavailable));
    EXPECT_TRUE(backend.load_failed("https://palvenor.org/other", LoadFailure::tls,
                                    NetworkState::unavailable));
    ASSERT_TRUE(backend.end_wait(RecoveryWait::show_status_page));
    EXPECT_FALSE(backend.end_wait(RecoveryWait::show_status_page));
    EXPECT_THAT(backend.done,
                ElementsAre(status_page_at(StatusPage::insecure, "https://palvenor.org/other")));
}

TEST(PageRecovery, TheNetworkComingBackRetriesOnlyAPageThatRetriesByItself) {
    struct Case {
        LoadFailure failure;
        NetworkState network;
        bool retried;
    };
    const std::vector<Case> cases = {
        {LoadFailure::timed_out, NetworkState::unavailable, true},
        {LoadFailure::connection_refused, NetworkState::available, true},
        {LoadFailure::tls, NetworkState::available, false},
    };
    for (const auto& [failure, network, retried] : cases) {
        SCOPED_TRACE(static_cast<int>(failure));
        FakeBackend backend;
        backend.show_status_page(failure, network);
        backend.network_came_back();
        if (retried) {
            EXPECT_THAT(backend.done, ElementsAre(std::string("load ") + failed_url));
            // A retry at once replaces the timed one.
            EXPECT_FALSE(backend.waits.contains(RecoveryWait::reload));
        } else {
            EXPECT_THAT(backend.done, IsEmpty());
        }
    }
}

TEST(PageRecovery, TheButtonAndAReloadLoadTheFailedPageOnlyWhileAStatusPageIsShown) {
    FakeBackend backend;
    backend.retry_pressed();
    backend.reload();
    EXPECT_THAT(backend.done, ElementsAre("reload"));

    backend.show_status_page(LoadFailure::tls);
    backend.retry_pressed();
    backend.reload();
    const std::string load = std::string("load ") + failed_url;
    EXPECT_THAT(backend.done, ElementsAre(load, load));

    // The service's page is back: the button's handler counts no more.
    backend.done.clear();
    backend.load_started();
    backend.load_committed();
    backend.retry_pressed();
    backend.reload();
    EXPECT_THAT(backend.done, ElementsAre("reload"));
}

TEST(PageRecovery, ALoadOfItsOwnReplacesTheWaitingRetry) {
    FakeBackend backend;
    backend.show_status_page(LoadFailure::connection_reset);
    ASSERT_TRUE(backend.waits.contains(RecoveryWait::reload));
    backend.load_started();
    EXPECT_FALSE(backend.waits.contains(RecoveryWait::reload));
}

TEST(PageRecovery, CrashesReloadTheViewLaterAndLaterThenShowTheStoppedPage) {
    FakeBackend backend;
    auto now = PageRecoveryCore::Clock::time_point(std::chrono::hours(1000));
    for (const auto delay : {2s, 4s, 8s, 16s}) {
        SCOPED_TRACE(delay.count());
        backend.content_crashed(now, failed_url);
        EXPECT_THAT(backend.done, IsEmpty());
        EXPECT_EQ(backend.waits.at(RecoveryWait::reload), delay);
        ASSERT_TRUE(backend.end_wait(RecoveryWait::reload));
        EXPECT_THAT(backend.done, ElementsAre("reload"));
        backend.done.clear();
        backend.load_started();
        backend.load_committed();
        now += 1s;
    }
    // The fifth within a minute: the stopped page stands in for the view's page.
    backend.content_crashed(now, "https://palvenor.org/crashing");
    EXPECT_FALSE(backend.waits.contains(RecoveryWait::reload));
    ASSERT_TRUE(backend.end_wait(RecoveryWait::show_status_page));
    EXPECT_THAT(backend.done,
                ElementsAre(status_page_at(StatusPage::stopped, "https://palvenor.org/crashing")));
    backend.load_committed();
    // A crash of the stopped page itself leaves the view as it is.
    backend.done.clear();
    backend.content_crashed(now + 1s, failed_url);
    EXPECT_THAT(backend.waits, IsEmpty());
    // "Try again" loads the page that crashed.
    backend.retry_pressed();
    EXPECT_THAT(backend.done, ElementsAre("load https://palvenor.org/crashing"));
}

TEST(PageRecovery, ACrashReloadStillWaitingIsReplacedByTheNextCrashes) {
    FakeBackend backend;
    const auto now = PageRecoveryCore::Clock::time_point(std::chrono::hours(1000));
    backend.content_crashed(now, failed_url);
    backend.content_crashed(now + 100ms, failed_url);
    EXPECT_EQ(backend.waits.at(RecoveryWait::reload), 4s);
    ASSERT_TRUE(backend.end_wait(RecoveryWait::reload));
    EXPECT_THAT(backend.done, ElementsAre("reload"));
}

TEST(PageRecovery, AViewWithoutAURLShowsTheStoppedPageForTheHomePage) {
    FakeBackend backend;
    const auto now = PageRecoveryCore::Clock::time_point(std::chrono::hours(1000));
    for (int i = 0; i < 5; ++i) {
        backend.content_crashed(now + i * 10ms, "");
    }
    ASSERT_TRUE(backend.end_wait(RecoveryWait::show_status_page));
    EXPECT_THAT(backend.done, ElementsAre(status_page_at(StatusPage::stopped, home_url)));
}

// The engine may refuse or supersede the status page's own load before it
// commits: it is then no longer on its way.
TEST(PageRecovery, AStatusPageThatFailsBeforeItsCommitLeavesTheNextFailureAndCommitAlone) {
    FakeBackend backend;
    ASSERT_TRUE(
        backend.load_failed(failed_url, LoadFailure::connection_refused, NetworkState::available));
    ASSERT_TRUE(backend.end_wait(RecoveryWait::show_status_page));
    backend.status_page_failed();

    // The next real commit is a page of the service, not the status page.
    backend.load_started();
    backend.load_committed();
    backend.load_finished();
    EXPECT_FALSE(backend.waits.contains(RecoveryWait::reload));
    backend.done.clear();
    backend.retry_pressed();
    EXPECT_THAT(backend.done, IsEmpty());

    // A later failure gets its status page again.
    EXPECT_TRUE(
        backend.load_failed(failed_url, LoadFailure::connection_refused, NetworkState::available));
    ASSERT_TRUE(backend.end_wait(RecoveryWait::show_status_page));
    EXPECT_THAT(backend.done, ElementsAre(status_page_at(StatusPage::unreachable, failed_url)));
}

} // namespace
} // namespace palvenor
