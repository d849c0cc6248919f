// SPDX-License-Identifier: MIT
#include "opener/opener_scope.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace palvenor {
namespace {

using nlohmann::json;

// Checks how the opener's scope decides whether a target may be opened, in three layers. A JSON
// entry is first read into a pattern with an optional application rule, then one entry is matched
// against one target, and finally whole allow and deny lists are weighed together. Each layer is a
// table of cases, and the later ones rely on the earlier: matching needs an entry that reads, and
// a list's verdict depends on both reading and matching.
TEST(OpenerScopes, ReadsScopeEntries) {
    struct Case {
        json entry;
        bool readable;
    };
    // The JSON library turns a braced list of pairs that start with strings into an object, so
    // these rows are objects apart from the bare string in the last one. An entry needs exactly
    // one of `url` and `path`, each a string; `app` may be a boolean or a string, and other keys
    // are refused.
    const std::vector<Case> cases = {
        {{{"url", "https://*"}}, true},
        {{{"path", "/home/*"}, {"app", true}}, true},
        {{{"url", "x"}, {"app", "firefox"}}, true},
        {{{"url", "x"}, {"path", "y"}}, false}, // one pattern per entry
        {json::object(), false},
        {{{"url", 1}}, false},
        {{{"url", "x"}, {"app", 1}}, false},
        {{{"url", "x"}, {"other", "y"}}, false},
        {"https://*", false},
    };
    for (const auto& [entry, readable] : cases) {
        EXPECT_EQ(read_scope_entry(entry).has_value(), readable) << entry.dump();
    }
}

struct MatchCase {
    json entry;
    OpenTargetKind kind;
    std::string target;
    // When nullopt, the call names no application, which is different from naming one the entry
    // does not list.
    std::optional<std::string> application;
    LeadingDot leading_dot;
    bool matches;
};

TEST(OpenerScopes, MatchesPatternsAndApplicationRules) {
    constexpr auto url = OpenTargetKind::url;
    constexpr auto path = OpenTargetKind::path;
    constexpr auto plain = LeadingDot::matcher_default;
    constexpr auto literal = LeadingDot::literal;
    const std::vector<MatchCase> cases = {
        {{{"url", "https://*"}}, url, "https://example.com/a/b?c", std::nullopt, plain, true},
        {{{"url", "https://*"}}, url, "http://example.com/", std::nullopt, plain, false},
        {{{"url", "mailto:*"}}, url, "mailto:a@b.c", std::nullopt, plain, true},
        {{{"url", "https://example.com"}}, url, "https://example.com/", std::nullopt, plain, false},
        {{{"url", "https://*"}}, path, "https://example.com/", std::nullopt, plain, false},
        {{{"path", "/home/*"}}, url, "/home/a", std::nullopt, plain, false},
        {{{"url", "https://*"}}, url, std::string("https://a\0b", 11), std::nullopt, plain, false},
        // Application rules: absent covers only calls without one.
        {{{"url", "*"}}, url, "x", "firefox", plain, false},
        {{{"url", "*"}, {"app", true}}, url, "x", "firefox", plain, true},
        {{{"url", "*"}, {"app", true}}, url, "x", std::nullopt, plain, true},
        {{{"url", "*"}, {"app", false}}, url, "x", "firefox", plain, false},
        {{{"url", "*"}, {"app", false}}, url, "x", std::nullopt, plain, true},
        {{{"url", "*"}, {"app", "firefox"}}, url, "x", "firefox", plain, true},
        {{{"url", "*"}, {"app", "firefox"}}, url, "x", "chromium", plain, false},
        {{{"url", "*"}, {"app", "firefox"}}, url, "x", std::nullopt, plain, false},
        // Paths: "*" crosses "/" by default; a literal leading dot keeps wildcards in one
        // component.
        {{{"path", "/home/*"}}, path, "/home/u/.ssh/id", std::nullopt, plain, true},
        {{{"path", "/home/*"}}, path, "/home/u/.ssh/id", std::nullopt, literal, false},
        {{{"path", "/home/u/*"}}, path, "/home/u/.profile", std::nullopt, plain, true},
        {{{"path", "/home/u/*"}}, path, "/home/u/.profile", std::nullopt, literal, false},
        {{{"path", "/home/u/.*"}}, path, "/home/u/.profile", std::nullopt, literal, true},
        {{{"path", "/home/u/*"}}, path, "/home/u/notes.txt", std::nullopt, literal, true},
        {{{"path", "/tmp/[ab]?.txt"}}, path, "/tmp/a1.txt", std::nullopt, plain, true},
    };
    for (const auto& c : cases) {
        const auto entry = read_scope_entry(c.entry);
        // Fatal, because the next check dereferences the entry. It also separates an unreadable
        // entry from one that merely does not match.
        ASSERT_TRUE(entry.has_value()) << c.entry.dump();
        EXPECT_EQ(scope_entry_matches(*entry, {c.kind, c.target, c.application}, c.leading_dot),
                  c.matches)
            << c.entry.dump() << " against " << c.target << " with "
            << c.application.value_or("none");
    }
}

// An allow match is required and a deny match overrides it. An entry that cannot be read must
// never widen access: among the allowed it grants nothing, and among the denied it refuses the
// call.
TEST(OpenerScopes, DeniedEntriesWinAndMalformedEntriesOnlyRefuse) {
    const std::optional<std::string> none;
    // No application is named, so url entries without an app rule can match.
    const OpenTarget target{OpenTargetKind::url, "https://example.com/", none};
    struct Case {
        std::string name;
        CommandScope scope;
        bool allowed;
    };
    // In the "malformed deny" case the allow pattern matches, so the refusal comes from the
    // unreadable deny entry alone. In the last case only the fourth pattern matches the target,
    // which shows that one match among several is enough.
    const std::vector<Case> cases = {
        {"nothing allowed", {}, false},
        {"allowed", {{{{"url", "https://*"}}}, {}}, true},
        {"allowed and denied",
         {{{{"url", "https://*"}}}, {{{"url", "https://example.com/*"}}}},
         false},
        {"denied elsewhere", {{{{"url", "https://*"}}}, {{{"url", "https://other.com/*"}}}}, true},
        {"malformed allow", {{{{"url", 5}}}, {}}, false},
        {"malformed deny", {{{{"url", "https://*"}}}, {{{"nonsense", true}}}}, false},
        {"the default urls",
         {{{{"url", "mailto:*"}},
           {{"url", "tel:*"}},
           {{"url", "http://*"}},
           {{"url", "https://*"}}},
          {}},
         true},
    };
    for (const auto& [name, scope, allowed] : cases) {
        EXPECT_EQ(scope_allows(scope, target, LeadingDot::matcher_default), allowed) << name;
    }
}

} // namespace
} // namespace palvenor
