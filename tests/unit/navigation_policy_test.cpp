#include "src/lib/navigation_policy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace palvenor {
namespace {

// Stands in for the system opener and remembers every request.
struct RecordingOpener {
    std::vector<OpenRequest> requests;
    std::expected<void, std::string> answer;

    OpenUrlFunction function() {
        return [this](const OpenRequest& request) -> std::expected<void, std::string> {
            requests.push_back(request);
            return answer;
        };
    }
};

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
    EXPECT_EQ(service_host("https://App.Palvenor.ORG:8443/start?x=1").name(), "app.palvenor.org");
}

TEST(ServiceHost, AbsentWithoutAHost) {
    for (const char* text : {"mailto:someone@palvenor.org", "about:blank", "file:///index.html"}) {
        SCOPED_TRACE(text);
        const auto url = Url::parse(text);
        ASSERT_TRUE(url.has_value());
        EXPECT_FALSE(ServiceHost::from_home_url(*url).has_value());
    }
}

enum class Opened { no, yes };

struct PolicyCase {
    const char* target;
    bool allowed;
    Opened opened;
};

TEST(NavigationPolicy, DecidesAndOpensExactlyWhatItShould) {
    const std::vector<PolicyCase> cases{
        // The service host and its subdomains, whatever scheme, port or path.
        {"https://palvenor.org/", true, Opened::no},
        {"http://palvenor.org/", true, Opened::no},
        {"https://palvenor.org:8443/a/b?c=d#e", true, Opened::no},
        {"wss://palvenor.org/socket", true, Opened::no},
        {"ftp://palvenor.org/file", true, Opened::no},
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
        // Anything else is refused and nothing opens.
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
        RecordingOpener opener;
        const NavigationPolicy policy(service_host("https://palvenor.org/"), opener.function());

        EXPECT_EQ(policy(*target), c.allowed);
        if (c.opened == Opened::yes) {
            ASSERT_EQ(opener.requests.size(), 1u);
            EXPECT_EQ(opener.requests[0].target, c.target);
            EXPECT_EQ(opener.requests[0].application, std::nullopt);
        } else {
            EXPECT_TRUE(opener.requests.empty());
        }
    }
}

TEST(NavigationPolicy, AnOpenerErrorStillRefusesAndIsDropped) {
    RecordingOpener opener{.requests = {}, .answer = std::unexpected("no browser")};
    const NavigationPolicy policy(service_host("https://palvenor.org/"), opener.function());
    EXPECT_FALSE(policy(*Url::parse("https://other.example/")));
    EXPECT_EQ(opener.requests.size(), 1u);
}

TEST(NavigationPolicy, EveryNavigationOpensOnItsOwn) {
    RecordingOpener opener;
    const NavigationPolicy policy(service_host("https://palvenor.org/"), opener.function());
    policy(*Url::parse("https://one.example/"));
    policy(*Url::parse("https://one.example/"));
    ASSERT_EQ(opener.requests.size(), 2u);
    EXPECT_EQ(opener.requests[1].target, "https://one.example/");
}

} // namespace
} // namespace palvenor
