// SPDX-License-Identifier: MIT
#include "src/lib/navigation_policy.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace palvenor {
namespace {

// Stands in for the system opener and remembers every request.
struct RecordingOpener {
    // In call order, including requests that were answered with an error.
    std::vector<OpenRequest> requests;
    // Left alone it holds a value, which means success; a test sets an error to play a failing
    // opener.
    std::expected<void, std::string> answer;

    // The returned function points back to this object, so the opener has to outlive each policy
    // that was given it and must stay where it is.
    OpenUrlFunction function() {
        return [this](const OpenRequest& request) -> std::expected<void, std::string> {
            requests.push_back(request);
            return answer;
        };
    }
};

// Checks with EXPECT, since the ASSERT macros need a function returning void. The URLs passed in
// must therefore be ones that have a host, because the results are dereferenced even after a
// failed check.
ServiceHost service_host(std::string_view home_url) {
    const auto url = Url::parse(home_url);
    EXPECT_TRUE(url.has_value());
    const auto host = ServiceHost::from_home_url(*url);
    EXPECT_TRUE(host.has_value());
    return *host;
}

TEST(ServiceHost, IsTheHomeUrlsHostInLowerCase) {
    EXPECT_EQ(service_host("https://palvenor.org/").name(), "palvenor.org");
    EXPECT_EQ(service_host("http://palvenor.test/").name(), "palvenor.test");
    // The port, path and query are no part of the name, and capitals in the URL are lowered, so
    // later comparisons can be exact.
    EXPECT_EQ(service_host("https://App.Palvenor.ORG:8443/start?x=1").name(), "app.palvenor.org");
}

TEST(ServiceHost, AbsentWithoutAHost) {
    // All three parse as URLs, so it is the lack of a host that leaves the result empty, not a
    // parse error. The "@" in the mailto address does not make "palvenor.org" a host.
    for (const char* text : {"mailto:someone@palvenor.org", "about:blank", "file:///index.html"}) {
        SCOPED_TRACE(text);
        const auto url = Url::parse(text);
        ASSERT_TRUE(url.has_value());
        EXPECT_FALSE(ServiceHost::from_home_url(*url).has_value());
    }
}

enum class Opened { no, yes };

// Allowed and opened are separate answers: a target may be refused with or without a browser
// launch, but no row is both allowed and opened.
struct PolicyCase {
    const char* target;
    bool allowed;
    Opened opened;
};

TEST(NavigationPolicy, DecidesAndOpensExactlyWhatItShould) {
    // Two questions decide a row: is the scheme http or https, and is the host the service host or
    // one below it? Two yeses allow it, a web URL of another host is refused and opened, and
    // another scheme is refused without opening. "palvenor.org." with its final dot counts as
    // another host.
    const std::vector<PolicyCase> cases{
        // Web pages of the service host and its subdomains, whatever port or path.
        {"https://palvenor.org/", true, Opened::no},
        {"http://palvenor.org/", true, Opened::no},
        {"HTTPS://palvenor.org/", true, Opened::no},
        {"https://palvenor.org:8443/a/b?c=d#e", true, Opened::no},
        {"https://app.palvenor.org/", true, Opened::no},
        {"https://a.b.palvenor.org/deep", true, Opened::no},
        {"http://x.y.z.palvenor.org:81/", true, Opened::no},
        // Look-alike hosts are other hosts.
        {"https://evilpalvenor.org/", false, Opened::yes},
        {"https://palvenor.org.evil.example/", false, Opened::yes},
        {"https://palvenor.org.:443/", false, Opened::yes},
        {"https://xpalvenor.org/", false, Opened::yes},
        {"https://org/", false, Opened::yes},
        // Other web hosts go to the browser.
        {"https://other.example/page?q=1#top", false, Opened::yes},
        {"http://other.example:8080/", false, Opened::yes},
        {"HTTP://other.example/", false, Opened::yes},
        // Anything else is refused and nothing opens, on the service host too:
        // the engine could not show it and would replace the page by its error.
        {"wss://palvenor.org/socket", false, Opened::no},
        {"ws://palvenor.org/socket", false, Opened::no},
        {"ftp://palvenor.org/file", false, Opened::no},
        {"palvenor://palvenor.org/x", false, Opened::no},
        {"file://palvenor.org/etc/passwd", false, Opened::no},
        {"about:srcdoc", false, Opened::no},
        {"mailto:someone@palvenor.org", false, Opened::no},
        {"tel:+491234567", false, Opened::no},
        {"about:blank", false, Opened::no},
        {"data:text/html,<p>hi</p>", false, Opened::no},
        {"blob:https://other.example/0f6c9a1e", false, Opened::no},
        {"ftp://other.example/file", false, Opened::no},
        {"file:///etc/passwd", false, Opened::no},
        {"javascript:alert(1)", false, Opened::no},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const auto target = Url::parse(c.target);
        ASSERT_TRUE(target.has_value());
        // A new opener for each row, so that the count below belongs to this navigation alone.
        RecordingOpener opener;
        const NavigationPolicy policy(service_host("https://palvenor.org/"), opener.function());

        // Called with the target only. The rows that open something show that the defaults do not
        // stand for a sub-frame, which would open nothing.
        EXPECT_EQ(policy(*target), c.allowed);
        if (c.opened == Opened::yes) {
            // Ends the test if nothing was opened, as the lines below read the first request.
            ASSERT_EQ(opener.requests.size(), 1u);
            EXPECT_EQ(opener.requests[0].target, c.target);
            // No application is named, which leaves the choice of browser to the system.
            EXPECT_EQ(opener.requests[0].application, std::nullopt);
        } else {
            EXPECT_TRUE(opener.requests.empty());
        }
    }
}

struct FrameCase {
    const char* target;
    bool allowed_in_sub_frame;
    // In a frame the backend cannot tell: only what any frame may show.
    bool allowed_in_unknown_frame;
};

TEST(NavigationPolicy, ASubFrameShowsItsOwnDocumentsAndOpensNothing) {
    const std::vector<FrameCase> cases{
        {"https://palvenor.org/embed", true, true},
        {"https://a.palvenor.org/embed", true, true},
        // A frame's own documents, which would empty the service's page in
        // the top frame.
        {"about:blank", true, false},
        {"about:blank#top", true, false},
        {"about:srcdoc", true, false},
        // Another host's frame (a player, a map) is refused and never opened.
        {"https://video.example/embed/1", false, false},
        {"http://maps.example/", false, false},
        {"about:config", false, false},
        {"data:text/html,<p>hi</p>", false, false},
        {"blob:https://palvenor.org/0f6c9a1e", false, false},
        {"ftp://palvenor.org/file", false, false},
    };
    for (const auto initiator : {NavigationInitiator::user, NavigationInitiator::page}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.target);
            RecordingOpener opener;
            const NavigationPolicy policy(service_host("https://palvenor.org/"), opener.function());
            EXPECT_EQ(policy(*Url::parse(c.target), NavigationFrame::sub, initiator),
                      c.allowed_in_sub_frame);
            EXPECT_EQ(policy(*Url::parse(c.target), NavigationFrame::unknown, initiator),
                      c.allowed_in_unknown_frame);
            EXPECT_TRUE(opener.requests.empty());
        }
    }
}

// A clock that only moves when the test says so.
struct ManualClock {
    // Begins at the clock's zero point, so the first launch also shows that the limiter does not
    // take time zero for a launch that has just happened.
    std::chrono::steady_clock::time_point now{};

    // Reads the member at each call, so moving it after the policy was built takes effect; this
    // object has to outlive the limiter.
    LaunchLimiter::Clock function() {
        return [this] { return now; };
    }
};

// The policy with a manual clock and a recording opener; launch() says
// whether a navigation to another host started the opener.
struct LimitedPolicy {
    ManualClock clock;
    RecordingOpener opener;
    NavigationPolicy policy{service_host("https://palvenor.org/"), opener.function(),
                            LaunchLimiter(std::chrono::milliseconds(2000), clock.function())};

    bool launch(const char* target, NavigationInitiator initiator,
                UserAction user_action = UserAction::unknown) {
        const auto before = opener.requests.size();
        EXPECT_FALSE(policy(*Url::parse(target), NavigationFrame::top, initiator, user_action));
        return opener.requests.size() > before;
    }

    std::vector<std::string> opened() const {
        std::vector<std::string> targets;
        for (const auto& request : opener.requests) {
            targets.push_back(request.target);
        }
        return targets;
    }
};

TEST(NavigationPolicy, ThePageLaunchesTheBrowserAtMostOncePerInterval) {
    using std::chrono::milliseconds;
    LimitedPolicy limited;
    using enum NavigationInitiator;
    EXPECT_TRUE(limited.launch("https://one.example/", page));
    EXPECT_FALSE(limited.launch("https://two.example/", page));
    // The user's own launches always go ahead and leave the page's budget alone.
    EXPECT_TRUE(limited.launch("https://three.example/", user, next_user_action()));
    limited.clock.now += milliseconds(1999);
    EXPECT_FALSE(limited.launch("https://four.example/", page));
    EXPECT_TRUE(limited.launch("https://five.example/", user, next_user_action()));
    limited.clock.now += milliseconds(1);
    EXPECT_TRUE(limited.launch("https://six.example/", page));
    EXPECT_FALSE(limited.launch("https://seven.example/", page));
    // A copy of the policy (as the web view holds it) shares the budget.
    const NavigationPolicy copy = limited.policy;
    EXPECT_FALSE(copy(*Url::parse("https://eight.example/"), NavigationFrame::top, page));
    limited.clock.now += milliseconds(5000);
    EXPECT_TRUE(limited.launch("https://nine.example/", page));

    EXPECT_EQ(limited.opened(),
              (std::vector<std::string>{"https://one.example/", "https://three.example/",
                                        "https://five.example/", "https://six.example/",
                                        "https://nine.example/"}));
}

// One step of a sequence: the clock moves on by `after_ms`, then one
// navigation to another host asks to launch the browser.
struct LaunchStep {
    int after_ms;
    NavigationInitiator initiator;
    // Index into the test's user actions; -1: none (the page's own).
    int action;
    bool launched;
};

TEST(NavigationPolicy, EachUserActionLaunchesOnceAndTheRestIsThePages) {
    using enum NavigationInitiator;
    const std::vector<UserAction> actions{next_user_action(), next_user_action(),
                                          next_user_action()};
    const std::vector<LaunchStep> steps{
        // A click whose handler clicks many links: the first launch is the
        // user's, the others the page's, which the action's own launch holds
        // back for an interval.
        {0, user, 0, true},
        {0, user, 0, false},
        {5, user, 0, false},
        {1994, user, 0, false},
        // A new click launches at once, however soon.
        {1, user, 1, true},
        {0, user, 1, false},
        // Once both the action's launch and the page's last are an interval
        // old, a further launch of the action goes ahead as the page's, and
        // then holds back the page's own ones and every further one.
        {2000, user, 1, true},
        {0, page, -1, false},
        {1999, user, 1, false},
        {1, user, 1, true},
        // The page's own launch waits for the page's last, not the user's.
        {0, user, 2, true},
        {2000, page, -1, true},
    };
    LimitedPolicy limited;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const auto& step = steps[i];
        SCOPED_TRACE(i);
        limited.clock.now += std::chrono::milliseconds(step.after_ms);
        const auto action =
            step.action < 0 ? UserAction::unknown : actions[static_cast<std::size_t>(step.action)];
        const auto target = "https://step" + std::to_string(i) + ".example/";
        EXPECT_EQ(limited.launch(target.c_str(), step.initiator, action), step.launched);
    }
}

TEST(NavigationPolicy, AUserLaunchOfNoKnownActionCountsAsOneAction) {
    LimitedPolicy limited;
    EXPECT_TRUE(limited.launch("https://one.example/", NavigationInitiator::user));
    EXPECT_FALSE(limited.launch("https://two.example/", NavigationInitiator::user));
    EXPECT_TRUE(
        limited.launch("https://three.example/", NavigationInitiator::user, next_user_action()));
}

TEST(NavigationPolicy, AnOpenerErrorStillRefusesAndIsDropped) {
    // Each request is recorded before this error is returned, so the attempt can still be counted
    // below.
    RecordingOpener opener{.requests = {}, .answer = std::unexpected("no browser")};
    const NavigationPolicy policy(service_host("https://palvenor.org/"), opener.function());
    // The caller sees the same plain refusal as after a successful launch; the error text goes no
    // further.
    EXPECT_FALSE(policy(*Url::parse("https://other.example/")));
    EXPECT_EQ(opener.requests.size(), 1u);
}

TEST(NavigationPolicy, EveryNavigationOpensOnItsOwn) {
    RecordingOpener opener;
    const NavigationPolicy policy(service_host("https://palvenor.org/"), opener.function());
    for (int action = 0; action < 2; ++action) {
        policy(*Url::parse("https://one.example/"), NavigationFrame::top, NavigationInitiator::user,
               next_user_action());
    }
    ASSERT_EQ(opener.requests.size(), 2u);
    EXPECT_EQ(opener.requests[1].target, "https://one.example/");
}

} // namespace
} // namespace palvenor
