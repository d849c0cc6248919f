// SPDX-License-Identifier: MIT
#include "bridge/commands/builtin_groups.h"
#include "bridge/page_scripts.h"
#include "opener/opener_extension.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace palvenor {
namespace {

// Checks the text of the scripts meant for a page at document start and of those the built-in
// command groups bring. No JavaScript runs: the tests compare or search the generated text. Values
// pass through two layers of quoting, first as JSON and then as a single-quoted JavaScript string,
// and the key may appear in one script only.
constexpr std::string_view test_key =
    "ab'c\\defghij0123456"; // quote and backslash test the escaping

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

TEST(PageScripts, WritesFilledValuesAsJsonParseWithEscaping) {
    // The inputs are already JSON, so only the JavaScript layer is added: each backslash is
    // doubled and each single quote gets one. The two backslashes in "a\\b" become four, while
    // double quotes stay as they are.
    const std::vector<std::pair<std::string_view, std::string_view>> cases = {
        {R"("/")", R"(JSON.parse('"/"'))"},
        {R"({"pattern":"brownfield"})", R"(JSON.parse('{"pattern":"brownfield"}'))"},
        {R"("it's")", R"(JSON.parse('"it\'s"'))"},
        {R"("a\\b")", R"(JSON.parse('"a\\\\b"'))"},
        {R"("\"")", R"(JSON.parse('"\\""'))"},
    };
    for (const auto& [json_text, expression] : cases) {
        EXPECT_EQ(json_parse_expression(json_text), expression);
    }
    // Takes plain text, so it adds the JSON quotes itself before the JavaScript layer.
    EXPECT_EQ(json_parse_text("macos"), R"(JSON.parse('"macos"'))");
}

TEST(PageScripts, PutsTheKeyInTheTransportOnly) {
    const std::string transport = transport_script(test_key);
    // The key's single backslash becomes two in JSON and four in the JavaScript string; its quote
    // needs only the second layer.
    EXPECT_TRUE(contains(transport, R"(const key = JSON.parse('"ab\'c\\\\defghij0123456"'))"))
        << transport.substr(0, 800);
    const auto scripts = document_start_scripts({transport, "main", "main", {}});
    for (std::size_t i = 0; i < scripts.size(); ++i) {
        // The transport is the second script, index 1. The part searched for has no character that
        // needs escaping, so the key would be found in another script however it was quoted there.
        EXPECT_EQ(contains(scripts[i], "defghij0123456"), i == 1) << "script " << i;
    }
}

TEST(PageScripts, ComeInTheirOrderWithTheExtensionsWrapped) {
    const std::string transport = transport_script("k");
    const auto scripts = document_start_scripts(
        {transport, "the \"window\"", "main", {"first();", "", "second();"}});
    // Four fixed scripts and two extensions: the empty one between them adds no script, not even
    // an empty wrapper.
    ASSERT_EQ(scripts.size(), 6u);
    EXPECT_TRUE(contains(scripts[0], "'isVantrel'"));
    EXPECT_TRUE(contains(scripts[0], "'__VANTREL_INTERNALS__'"));
    EXPECT_EQ(scripts[1], transport);
    EXPECT_TRUE(contains(scripts[2], R"(currentWindow: { label: "the \"window\"" })"));
    EXPECT_TRUE(contains(scripts[2], R"(currentWebview: { label: "main" })"));
    EXPECT_TRUE(contains(scripts[3], R"(deepFreeze(JSON.parse('{"pattern":"brownfield"}')))"));
    EXPECT_EQ(scripts[4], "(function () { first(); })();");
    EXPECT_EQ(scripts[5], "(function () { second(); })();");
}

TEST(PageScripts, LeaveNoPlaceholderUnfilled) {
    std::vector<std::string> scripts =
        document_start_scripts({transport_script("k"), "main", "main", {}});
    for (const auto& group : builtin_command_groups([](std::string_view) {})) {
        scripts.emplace_back(group->page_script());
    }
    scripts.emplace_back(make_opener_extension("/bin/true")->page_script());
    for (const auto& script : scripts) {
        // Searches for the prefix alone, so a leftover placeholder is caught whatever its name.
        EXPECT_FALSE(contains(script, "__PALVENOR_FILL_")) << script.substr(0, 200);
    }
}

// Their commands are tested in builtin_groups_test.cpp.
TEST(BuiltinGroups, ComeInOrderWithTheirScripts) {
    struct Case {
        std::string_view name;
        std::vector<std::string_view> script_parts; // empty: no page script
    };
    // The rows stand in the order the groups must come in, as they are compared by index.
    const std::vector<Case> cases = {
        {"path", {R"(sep: JSON.parse('"/"'))", R"(delimiter: JSON.parse('":"'))"}},
        {"event", {"'__VANTREL_EVENT_PLUGIN_INTERNALS__'", "unregisterListener"}},
        {"window", {R"(const osName = JSON.parse('"macos"'))", "data-vantrel-drag-region"}},
        {"webview", {"window.print = function", "'plugin:webview|print'"}},
        {"app", {}},
        {"resources", {}},
        {"image", {}},
        {"menu", {}},
    };
    const auto groups = builtin_command_groups([](std::string_view) {});
    ASSERT_EQ(groups.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(groups[i]->name(), cases[i].name);
        // Compares emptiness both ways, so a group listed without parts fails if it gains a
        // script. The loop below would not notice, having nothing to look for.
        EXPECT_EQ(groups[i]->page_script().empty(), cases[i].script_parts.empty()) << cases[i].name;
        for (const auto part : cases[i].script_parts) {
            EXPECT_TRUE(contains(groups[i]->page_script(), part)) << cases[i].name << ": " << part;
        }
    }
}

} // namespace
} // namespace palvenor
