// SPDX-License-Identifier: MIT
#include "shell/navigation/navigation_chain.h"
#include "src/lib/navigation_policy.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace palvenor {
namespace {

// An extension that answers every navigation with a fixed value and
// remembers what it was asked.
class ScriptedExtension : public Extension {
public:
    ScriptedExtension(std::string name, bool answer)
        : name_(std::move(name))
        , answer_(answer) {}

    std::string_view name() const override { return name_; }
    bool on_navigation(std::string_view web_view_label, const Url& target) override {
        asked.push_back(std::string(web_view_label) + " " + target.text());
        return answer_;
    }

    std::vector<std::string> asked;

private:
    std::string name_;
    bool answer_;
};

// Builds a hook chain around an opener that only records. The callbacks made here hold a pointer
// to this object, so it must outlive the hook and stay where it is in memory.
struct Chain {
    std::vector<std::string> opened;
    // Read on each call of the callback, not copied when the chain is made.
    bool view_registered = true;

    // The extensions are passed as plain pointers; the caller keeps owning them and must keep them
    // alive while the hook is used.
    NavigationHookChain make(std::vector<Extension*> extensions) {
        const auto host = ServiceHost::from_home_url(*Url::parse("https://palvenor.org/"));
        NavigationPolicy policy(*host, [this](const OpenRequest& request) {
            // Notes the target and reports success, so no browser starts during a test.
            opened.push_back(request.target);
            return std::expected<void, std::string>{};
        });
        return NavigationHookChain(
            std::move(policy), "main", [this] { return view_registered; }, std::move(extensions));
    }
};

TEST(NavigationHookChain, RefusesTextThatIsNotAUrl) {
    // It would agree to everything, so a refusal below cannot come from the extension.
    ScriptedExtension extension("opener", true);
    Chain chain;
    const auto hook = chain.make({&extension});
    // In turn: empty text, plain words, a path without a scheme, an IPv6 host with no closing
    // bracket, and a host without a scheme.
    for (const char* text : {"", "not a url", "/relative", "http://[::1", "palvenor.org/page"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(hook({text}));
    }
    EXPECT_TRUE(chain.opened.empty());
    EXPECT_TRUE(extension.asked.empty());
}

// GLib would find the service host in these; a web engine goes to
// other.example (or to no URL). They are refused, and nothing is opened.
TEST(NavigationHookChain, RefusesTextsThatCouldHideAnotherHost) {
    using namespace std::string_view_literals;
    ScriptedExtension extension("opener", true);
    Chain chain;
    const auto hook = chain.make({&extension});
    for (const std::string_view text :
         {"http://other.example\\@palvenor.org/"sv, "https://other.example\\.palvenor.org/"sv,
          "https://palvenor.org\0@other.example/"sv}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(hook({text}));
    }
    EXPECT_TRUE(chain.opened.empty());
    EXPECT_TRUE(extension.asked.empty());
}

TEST(NavigationHookChain, ThePolicyComesFirst) {
    ScriptedExtension extension("opener", true);
    Chain chain;
    const auto hook = chain.make({&extension});
    EXPECT_FALSE(hook({"https://other.example/x"}));
    EXPECT_FALSE(hook({"mailto:a@palvenor.org"}));
    // Both URLs are refused, but only the web page of another host reaches the opener; the mailto
    // link opens nothing.
    EXPECT_EQ(chain.opened, std::vector<std::string>{"https://other.example/x"});
    EXPECT_TRUE(extension.asked.empty());
}

TEST(NavigationHookChain, ExtensionsAreAskedInOrderUntilOneRefuses) {
    ScriptedExtension first("first", true);
    ScriptedExtension refusing("refusing", false);
    ScriptedExtension last("last", true);
    Chain chain;
    const auto hook = chain.make({&first, &refusing, &last});
    // The policy allows this subdomain, so the refusal comes from the second extension and the
    // third is not asked.
    EXPECT_FALSE(hook({"https://a.palvenor.org/p"}));
    EXPECT_EQ(first.asked, std::vector<std::string>{"main https://a.palvenor.org/p"});
    EXPECT_EQ(refusing.asked.size(), 1u);
    EXPECT_TRUE(last.asked.empty());
}

TEST(NavigationHookChain, AllowsWhenEveryoneAgrees) {
    ScriptedExtension first("first", true);
    ScriptedExtension second("second", true);
    Chain chain;
    const auto hook = chain.make({&first, &second});
    EXPECT_TRUE(hook({"https://palvenor.org/"}));
    EXPECT_EQ(second.asked.size(), 1u);
    // Without extensions the policy's own answer stands.
    EXPECT_TRUE(chain.make({})({"https://palvenor.org/"}));
}

TEST(NavigationHookChain, AViewNoLongerRegisteredSkipsTheExtensions) {
    ScriptedExtension refusing("refusing", false);
    Chain chain;
    chain.view_registered = false;
    const auto hook = chain.make({&refusing});
    // The extension would refuse, so a true result shows that its answer played no part.
    EXPECT_TRUE(hook({"https://palvenor.org/"}));
    EXPECT_TRUE(refusing.asked.empty());
    // The policy still applies when the view is gone: another host stays refused.
    EXPECT_FALSE(hook({"https://other.example/"}));
}

TEST(NavigationAction, Decisions) {
    struct Row {
        NavigationActionKind kind;
        DownloadStartHook download_start;
        bool hook_answer;
        NavigationActionDecision expected;
        // Whether the navigation hook must have been called for this action.
        bool hook_asked;
    };
    using enum NavigationActionDecision;
    // Navigations follow the hook's answer. Downloads skip the hook and depend on whether a
    // download-start hook is present: in the last row the navigation hook would say true, yet the
    // action is cancelled.
    const std::vector<Row> rows{
        {NavigationActionKind::navigate, DownloadStartHook::present, true, allow, true},
        {NavigationActionKind::navigate, DownloadStartHook::absent, false, cancel, true},
        {NavigationActionKind::download, DownloadStartHook::present, true, download, false},
        {NavigationActionKind::download, DownloadStartHook::absent, true, cancel, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.expected));
        std::vector<std::string> asked;
        // Copies the requested text, so that the test can check afterwards both that the hook was
        // called and what it was given.
        const NavigationHook hook = [&](const NavigationRequest& request) {
            asked.emplace_back(request.target_url_text);
            return row.hook_answer;
        };
        EXPECT_EQ(decide_navigation_action(row.kind, {"https://palvenor.org/f"}, hook,
                                           row.download_start),
                  row.expected);
        EXPECT_EQ(asked.size(), row.hook_asked ? 1u : 0u);
        if (row.hook_asked) {
            EXPECT_EQ(asked[0], "https://palvenor.org/f");
        }
    }
}

TEST(NavigationAction, NoHookAllows) {
    // The empty braces stand for a hook that is not set. No policy runs in this call, so even a
    // host other than the service's is allowed.
    EXPECT_EQ(decide_navigation_action(NavigationActionKind::navigate, {"https://x.example/"}, {},
                                       DownloadStartHook::absent),
              NavigationActionDecision::allow);
}

TEST(NavigationResponse, OnlyTheContentTypeDecides) {
    using enum NavigationResponseDecision;
    EXPECT_EQ(decide_navigation_response(MimeTypeSupport::displayable, DownloadStartHook::present),
              show);
    EXPECT_EQ(decide_navigation_response(MimeTypeSupport::displayable, DownloadStartHook::absent),
              show);
    // The download-start hook matters only for content that cannot be displayed: with the hook it
    // becomes a download.
    EXPECT_EQ(
        decide_navigation_response(MimeTypeSupport::not_displayable, DownloadStartHook::present),
        download);
    // Without the hook the response is shown, unlike a download action, which is cancelled in the
    // same situation.
    EXPECT_EQ(
        decide_navigation_response(MimeTypeSupport::not_displayable, DownloadStartHook::absent),
        show);
}

} // namespace
} // namespace palvenor
