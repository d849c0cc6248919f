// SPDX-License-Identifier: MIT
#include "bridge/json/json_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace palvenor {
namespace {

using nlohmann::json;

// The library's own reading of `text`, as the plain reference; nullopt for a fault.
std::optional<json> reference(const std::string& text) {
    // Catching the library's base exception covers more than syntax faults: a number out of range,
    // such as 1e999999, raises a different type from a parse error, and both must come out as
    // nullopt.
    try {
        return json::parse(text);
    } catch (const json::exception&) {
        return std::nullopt;
    }
}

// Each text goes through both readers, and the library's outcome decides what is expected. The
// "Faults" mark in the list is for the eye only: a text placed on the wrong side of it is still
// judged rightly.
TEST(JsonReader, ReadsAndRefusesWhatTheLibraryDoes) {
    // The entries are built from C string literals, so a raw zero byte would cut a text short. The
    // entry for U+0000 therefore spells out the escape with a backslash.
    const std::vector<std::string> texts = {
        "null",
        "true",
        "false",
        "-0",
        "0",
        "12",
        "-12",
        "18446744073709551615",
        "18446744073709551616",
        "-9223372036854775808",
        "-9223372036854775809",
        "1.5e300",
        "2.5E-3",
        "1e+2",
        "1e-400",
        "0.5",
        R"("")",
        R"("a\"\\\/\b\f\n\r\t\u00e9\ud83d\ude00")",
        "\"\\u0000\"",
        "\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\x7f\"",
        "[]",
        "{}",
        "[[]]",
        "[1,[2,[3,{}]],{\"a\":[]}]",
        R"({"a":1,"b":{"c":[true,null]},"a":2})",
        " \t\n[ 1 , 2 ]\r\n",
        "\xEF\xBB\xBF[1]",
        // Faults.
        "",
        " ",
        "{",
        "[",
        "[1,]",
        "[1 2]",
        "{\"a\":1,}",
        "{\"a\" 1}",
        "{1:2}",
        "{\"a\":}",
        "]",
        "tru",
        "nul",
        "truex",
        "[1] 2",
        "01",
        "-",
        "1.",
        "1e",
        "1e+",
        ".5",
        "+1",
        "1e999999",
        "\"abc",
        "\"\\",
        "\"\\x\"",
        "\"\\u12\"",
        "\"\\u12G4\"",
        "\"\\ud800\"",
        "\"\\udc00\"",
        "\"\\ud800\\u0041\"",
        "\"\x01\"",
        "\"\xff\"",
        "\"\xc0\xaf\"",
        "\"\xe0\x80\xaf\"",
        "\"\xed\xa0\x80\"",
        "\"\xf4\x90\x80\x80\"",
        "\"\xc3\"",
        "'a'",
        "[1]\x01",
    };
    for (const auto& text : texts) {
        const auto read = read_json(text);
        const auto expected = reference(text);
        // This must be an ASSERT, because the comparisons below dereference both results once the
        // reference has a value.
        ASSERT_EQ(read.has_value(), expected.has_value())
            << text << " -> " << (read ? read->dump() : read.error());
        if (expected) {
            EXPECT_EQ(*read, *expected) << text;
            // Equality alone treats the integer 100 and the floating-point 100.0 as the same.
            // Their dumps differ, so reading 1e+2 as an integer is caught here.
            EXPECT_EQ(read->dump(), expected->dump()) << text; // the same kinds of number
        }
    }
}

TEST(JsonReader, ReadsNestingDeeperThanAnyNativeStack) {
    const std::size_t depth = 1000000;
    const auto read = read_json(std::string(depth, '[') + std::string(depth, ']'));
    ASSERT_TRUE(read.has_value());
    std::size_t levels = 0;
    // The walk is a loop, so the test itself needs no deep stack. It stops at the innermost, empty
    // array, which is not counted: for a depth of 3, "[[[]]]" gives 2 levels, hence depth - 1
    // below.
    for (const json* level = &*read; !level->empty(); level = &level->front()) {
        ++levels;
    }
    EXPECT_EQ(levels, depth - 1);
    EXPECT_FALSE(read_json(std::string(depth, '[')).has_value());
}

// Positions count bytes from 1, and an unexpected end lies one past the last byte: "tru" fails at
// byte 4. In the longest case the quote and 50,000,000 letters make 50,000,001 bytes, so the end
// is byte 50,000,002.
TEST(JsonReader, DescribesAFaultWithAShortExcerptOfTheInput) {
    // With the opening quote in front, 39 letters fill an excerpt of 40 characters, after which
    // the ellipsis stands for the rest.
    const std::string letters(39, 'a');
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "parse error at byte 1: unexpected end of input"},
        {"[1,]", "parse error at byte 4: unexpected character; last read: ']'"},
        {"[1 2]", "parse error at byte 4: expected ',' or ']'; last read: '2'"},
        {"{\"a\" 1}", "parse error at byte 6: expected ':'; last read: '1'"},
        {"tru", "parse error at byte 4: invalid literal; last read: 'tru'"},
        {"[1] 2", "parse error at byte 5: unexpected content after the value; last read: '2'"},
        {"\"\x01\"", "parse error at byte 2: invalid string: a control character must be "
                     "escaped; last read: '\"\\x01'"},
        // However long the text, the description quotes no more than a short excerpt.
        {"\"" + std::string(50000000, 'a'),
         "parse error at byte 50000002: invalid string: missing closing quote; last read: '\"" +
             letters + "…'"},
        {"[\"" + std::string(100, 'a') + "\xff\"]",
         "parse error at byte 103: invalid string: ill-formed UTF-8 byte; last read: '\"" +
             letters + "…'"},
    };
    for (const auto& [text, description] : cases) {
        const auto read = read_json(text);
        // The cut keeps a failure message readable for the text of fifty million letters.
        ASSERT_FALSE(read.has_value()) << text.substr(0, 50);
        EXPECT_EQ(read.error(), description);
    }
}

TEST(JsonReader, ReadsBytesAsText) {
    const std::vector<std::uint8_t> bytes = {'[', '1', ',', '"', 'x', '"', ']'};
    EXPECT_EQ(read_json(bytes), json::array({1, "x"}));
}

} // namespace
} // namespace palvenor
