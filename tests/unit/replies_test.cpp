// SPDX-License-Identifier: MIT
#include "bridge/calls/replies.h"
#include "bridge/calls/scheme_answers.h"
#include "tests/unit/response_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace palvenor {
namespace {

std::string header(const HttpResponse& response, std::string_view name) {
    return std::string(find_header(response.headers, name).value_or("<none>"));
}

TEST(SchemeReplies, CarryTheOutcomeTheTypeAndTheCorsHeaders) {
    struct Case {
        BridgeReply reply;
        std::string outcome;
        std::string type;
        std::string body;
    };
    // An empty json value is null and is sent as the text `null`, not as an empty body. The byte
    // case gives its length because a plain C string would end at the zero byte.
    const std::vector<Case> cases = {
        {BridgeReply::success(nlohmann::json({{"a", 1}})), "ok", "application/json", R"({"a":1})"},
        {BridgeReply::success(nlohmann::json()), "ok", "application/json", "null"},
        {BridgeReply::success(Bytes{0, 255}), "ok", "application/octet-stream",
         std::string("\0\xff", 2)},
        {BridgeReply::failure("Command x not allowed by ACL"), "error", "application/json",
         R"("Command x not allowed by ACL")"},
        // A value with no JSON text (not UTF-8) arrives as an error that says why.
        {BridgeReply::success(nlohmann::json("\xff")), "error", "application/json",
         R"("[json.exception.type_error.316] invalid UTF-8 byte at index 0: 0xFF")"},
    };
    for (const auto& [reply, outcome, type, body] : cases) {
        const HttpResponse answer = reply_answer(reply);
        // A failure is answered with 200 as well; the Vantrel-Response header tells the two apart.
        EXPECT_EQ(answer.status, 200);
        EXPECT_EQ(header(answer, "Vantrel-Response"), outcome);
        EXPECT_EQ(header(answer, "Content-Type"), type);
        EXPECT_EQ(body_text(answer), body);
        EXPECT_EQ(header(answer, "Access-Control-Allow-Origin"), "*");
        // Under CORS, a page's script can read a custom header of a cross-origin response only if
        // it is named here.
        EXPECT_EQ(header(answer, "Access-Control-Expose-Headers"), "Vantrel-Response");
    }
}

TEST(ScriptReplies, CallTheCallbackOrTheErrorId) {
    struct Case {
        BridgeReply reply;
        std::string script;
    };
    // Bytes become an array of numbers. The last value starts out as a success, but 0xC3 opens a
    // two-byte character that never ends, so the error id is called.
    const std::vector<Case> cases = {
        {BridgeReply::success(nlohmann::json({{"a", "b"}})),
         R"(window.__VANTREL_INTERNALS__.runCallback(1, {"a":"b"}))"},
        {BridgeReply::success(Bytes{1, 2, 255}),
         "window.__VANTREL_INTERNALS__.runCallback(1, [1,2,255])"},
        {BridgeReply::failure("Command x not found"),
         R"(window.__VANTREL_INTERNALS__.runCallback(4294967295, "Command x not found"))"},
        {BridgeReply::success(nlohmann::json("\xc3")),
         R"(window.__VANTREL_INTERNALS__.runCallback(4294967295, "[json.exception.type_error.316] incomplete UTF-8 string; last byte: 0xC3"))"},
    };
    for (const auto& [reply, script] : cases) {
        EXPECT_EQ(reply_script(reply, 1, 4294967295u), script);
    }
}

TEST(ScriptReplies, WrapLongObjectsAndArraysInJsonParse) {
    // Brackets and quotes take 4 bytes in the array form and 8 in the object form, `{"k":"` and
    // `"}`. Half of the padding is single quotes, which need escaping once the text is wrapped.
    const auto with_length = [](char open, std::size_t length) {
        // A JSON text of exactly `length` bytes: an array or object around one string.
        const std::size_t padding = length - (open == '[' ? 4 : 8);
        const std::string inner =
            std::string(padding / 2, '\'') + std::string(padding - padding / 2, 'x');
        return open == '[' ? "[\"" + inner + "\"]" : "{\"k\":\"" + inner + "\"}";
    };
    struct Case {
        std::string json_text;
        bool wrapped;
    };
    // The limit counts the text before escaping: the array of 10240 bytes holds 5118 quotes and
    // still stays a literal.
    const std::vector<Case> cases = {
        {with_length('[', 10240), false},
        {with_length('[', 10241), true},
        {with_length('{', 10241), true},
        {"\"" + std::string(20000, 'x') + "\"", false}, // a long string stays a literal
    };
    for (const auto& [json_text, wrapped] : cases) {
        const std::string value = script_value(json_text);
        if (!wrapped) {
            EXPECT_EQ(value, json_text);
            continue;
        }
        std::string escaped;
        for (const char c : json_text) {
            if (c == '\'' || c == '\\') {
                escaped += '\\';
            }
            escaped += c;
        }
        EXPECT_EQ(value, "JSON.parse('" + escaped + "')");
    }
}

TEST(ScriptReplies, EscapeBackslashesAndQuotesInsideJsonParse) {
    // The trailing spaces push the text over the limit and keep it valid JSON. Each backslash is
    // doubled, so `\n` becomes `\\n`; JavaScript undoes that layer and JSON.parse sees the first
    // text again.
    const std::string text = R"({"a":"it's \"q\" \\ \n"})" + std::string(10240, ' ');
    const std::string value = script_value(text);
    const std::string expected_start = R"(JSON.parse('{"a":"it\'s \\"q\\" \\\\ \\n"})";
    EXPECT_EQ(value.substr(0, expected_start.size()), expected_start);
}

} // namespace
} // namespace palvenor
