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
        for (const auto page :
             {StatusPage::offline, StatusPage::unreachable, StatusPage::insecure}) {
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
    void reload_view(CacheUse cache) override {
        done.push_back(cache == CacheUse::bypass ? "reload bypassing the cache" : "reload");
    }
    void load_home_page(const std::string& url) override { done.push_back("home " + url); }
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
    backend.load_started();
    backend.load_committed();
    backend.retry_pressed();
    backend.reload();
    backend.reload(CacheUse::bypass);
    EXPECT_THAT(backend.done, ElementsAre("reload", "reload bypassing the cache"));

    backend.done.clear();
    backend.show_status_page(LoadFailure::tls);
    backend.retry_pressed();
    backend.reload();
    backend.reload(CacheUse::bypass);
    const std::string load = std::string("load ") + failed_url;
    EXPECT_THAT(backend.done, ElementsAre(load, load, load));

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

TEST(PageRecovery, EveryCrashReloadsTheViewLaterAndLaterWithNoStatusPage) {
    FakeBackend backend;
    backend.load_started();
    backend.load_committed();
    auto now = PageRecoveryCore::Clock::time_point(std::chrono::hours(1000));
    for (const auto delay : {2s, 4s, 8s, 16s, 16s, 16s, 16s}) {
        SCOPED_TRACE(delay.count());
        backend.content_crashed(now);
        EXPECT_THAT(backend.done, IsEmpty());
        EXPECT_FALSE(backend.waits.contains(RecoveryWait::show_status_page));
        EXPECT_EQ(backend.waits.at(RecoveryWait::reload), delay);
        ASSERT_TRUE(backend.end_wait(RecoveryWait::reload));
        EXPECT_THAT(backend.done, ElementsAre("reload"));
        backend.done.clear();
        backend.load_started();
        backend.load_committed();
        now += 1s;
    }
}

TEST(PageRecovery, ACrashReloadStillWaitingIsReplacedByTheNextCrashes) {
    FakeBackend backend;
    backend.load_committed();
    const auto now = PageRecoveryCore::Clock::time_point(std::chrono::hours(1000));
    backend.content_crashed(now);
    backend.content_crashed(now + 100ms);
    EXPECT_EQ(backend.waits.at(RecoveryWait::reload), 4s);
    ASSERT_TRUE(backend.end_wait(RecoveryWait::reload));
    // One load, for the second crash, whose process committed nothing.
    EXPECT_THAT(backend.done, ElementsAre(std::string("home ") + home_url));
    EXPECT_THAT(backend.waits, IsEmpty());
}

// The engine cannot reload a view whose page process ended before any page
// committed in it: the home page loads instead, after the same wait.
TEST(PageRecovery, AProcessThatEndsBeforeItsFirstCommitBringsTheHomePage) {
    enum class Step { start_load, commit, crash };
    struct Case {
        std::string name;
        std::vector<Step> steps;
        std::string answer;
    };
    const std::string home = std::string("home ") + home_url;
    const std::vector<Case> cases = {
        {"at the first launch, before any load", {Step::crash}, home},
        {"at the first launch, while the home page loads", {Step::start_load, Step::crash}, home},
        {"after a commit", {Step::start_load, Step::commit, Step::crash}, "reload"},
        {"after a crash, before the reload committed",
         {Step::start_load, Step::commit, Step::crash, Step::start_load, Step::crash},
         home},
        {"after a crash whose reload committed",
         {Step::commit, Step::crash, Step::start_load, Step::commit, Step::crash},
         "reload"},
        {"after a crash, once the home page committed",
         {Step::crash, Step::start_load, Step::commit, Step::crash},
         "reload"},
    };
    for (const auto& [name, steps, answer] : cases) {
        SCOPED_TRACE(name);
        FakeBackend backend;
        auto now = PageRecoveryCore::Clock::time_point(std::chrono::hours(1000));
        for (const Step step : steps) {
            switch (step) {
            case Step::start_load:
                backend.load_started();
                break;
            case Step::commit:
                backend.load_committed();
                break;
            case Step::crash:
                backend.content_crashed(now);
                now += 100ms;
                break;
            }
        }
        backend.done.clear();
        ASSERT_TRUE(backend.end_wait(RecoveryWait::reload));
        EXPECT_THAT(backend.done, ElementsAre(answer));
    }
}

TEST(PageRecovery, AReloadKeyWithNoPageLoadedLoadsTheHomePage) {
    const std::string home = std::string("home ") + home_url;
    FakeBackend backend;
    // The first page is still on its way.
    backend.load_started();
    backend.reload(CacheUse::bypass);
    // Its process ended before it committed.
    backend.content_crashed(PageRecoveryCore::Clock::time_point(std::chrono::hours(1000)));
    backend.reload();
    // A page in the view again.
    backend.load_started();
    backend.load_committed();
    backend.reload();
    EXPECT_THAT(backend.done, ElementsAre(home, home, "reload"));
    // The key's load replaced the waiting one.
    EXPECT_FALSE(backend.waits.contains(RecoveryWait::reload));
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

// An engine that does not say which top-frame load failed (GTK): a failure of
// the status page's own URL while it loads is that load cut short; a failure
// of another URL meanwhile is no matter, and the status page is still on its way.
TEST(PageRecovery, ALoadFailureTellsTheStatusPagesOwnByItsURLWhileItLoads) {
    struct Case {
        std::string name;
        std::string failing_url;
        bool status_page_still_on_its_way;
    };
    const std::vector<Case> cases = {
        {"the status page's own load", failed_url, false},
        {"another page's load", "https://palvenor.org/elsewhere", true},
    };
    for (const auto& [name, failing_url, on_its_way] : cases) {
        SCOPED_TRACE(name);
        FakeBackend backend;
        ASSERT_TRUE(backend.top_frame_load_failed(failed_url, LoadFailure::connection_refused,
                                                  NetworkState::available));
        ASSERT_TRUE(backend.end_wait(RecoveryWait::show_status_page));
        EXPECT_FALSE(backend.top_frame_load_failed(failing_url, LoadFailure::cancelled,
                                                   NetworkState::available));
        backend.done.clear();
        backend.load_committed();
        backend.load_finished();
        if (on_its_way) {
            // The commit is the status page's: it is shown and retries by itself.
            EXPECT_THAT(backend.done, ElementsAre("wire button"));
            EXPECT_EQ(backend.waits.at(RecoveryWait::reload), 2s);
        } else {
            // The commit is a page of the service; a later failure counts again.
            EXPECT_THAT(backend.done, IsEmpty());
            EXPECT_FALSE(backend.waits.contains(RecoveryWait::reload));
            EXPECT_TRUE(backend.top_frame_load_failed(failed_url, LoadFailure::connection_refused,
                                                      NetworkState::available));
        }
    }
}

} // namespace
} // namespace palvenor
