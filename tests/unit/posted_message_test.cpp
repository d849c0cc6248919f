// SPDX-License-Identifier: MIT
#include "bridge/calls/posted_message.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace palvenor {
namespace {

// Hands message texts to bridge_call_from_posted_text, which returns either a call or an error
// text. The frame's address and the web view labels are separate arguments and end up in the call
// beside what the JSON holds. The tests go from a full message through optional parts and refusals
// to the size limit. The last one covers the script that prints such an error in the page's
// console.
const WebViewLabels main_labels{"main", "main"};

Url frame() {
    return *Url::parse("https://palvenor.test/app");
}

TEST(PostedMessage, ReadsACallMessage) {
    // 4294967295 is the largest unsigned 32-bit id and has to come through unchanged. The unknown
    // field `extra` does not make the message invalid.
    const auto call = bridge_call_from_posted_text(
        R"({"cmd":"plugin:opener|open_url","callback":4294967295,"error":0,
            "options":{"headers":{"Vantrel-Channel-Id":"7"},"customProtocolIpcBlocked":true},
            "payload":{"url":"https://example.com/"},"__VANTREL_INVOKE_KEY__":"key","extra":1})",
        frame(), main_labels);
    ASSERT_TRUE(call.has_value()) << call.error();
    EXPECT_EQ(call->command, "plugin:opener|open_url");
    EXPECT_EQ(call->callback, 4294967295u);
    EXPECT_EQ(call->error, 0u);
    // The payload is a variant; std::get throws if it holds something other than JSON.
    EXPECT_EQ(std::get<nlohmann::json>(call->payload),
              nlohmann::json({{"url", "https://example.com/"}}));
    EXPECT_EQ(call->key, "key");
    ASSERT_EQ(call->headers.size(), 1u);
    EXPECT_EQ(call->headers[0].name, "Vantrel-Channel-Id");
    EXPECT_EQ(call->headers[0].value, "7");
    EXPECT_EQ(call->origin.text(), "https://palvenor.test/app");
    EXPECT_EQ(call->web_view_label, "main");
    EXPECT_EQ(call->window_label, "main");
}

TEST(PostedMessage, OptionsMayBeAbsentOrNull) {
    // Each fragment brings its own leading comma and goes in before the closing brace, so the
    // empty one leaves the field out altogether.
    for (const std::string options : {"", R"(,"options":null)", R"(,"options":{})"}) {
        const auto call = bridge_call_from_posted_text(
            R"({"cmd":"x","callback":1,"error":2,"payload":null,"__VANTREL_INVOKE_KEY__":"k")" +
                options + "}",
            frame(), main_labels);
        ASSERT_TRUE(call.has_value()) << options << ": " << call.error();
        EXPECT_TRUE(call->headers.empty());
    }
}

TEST(PostedMessage, RefusesTextsThatAreNotCallMessages) {
    // Closes the object with a valid key, so that a case fails for the field it spoils. The two
    // cases about the key itself close their own object.
    const std::string base_end = R"("__VANTREL_INVOKE_KEY__":"k"})";
    struct Case {
        std::string text;
        std::string description_start;
    };
    // `{}` lacks every field, and the error names `cmd`. For `callback`, 4294967296 is one more
    // than 32 bits hold; it is refused like -1, 1.5 and the string "1", with no wrapping, rounding
    // or conversion.
    const std::vector<Case> cases = {
        {"{}", "missing field `cmd`"},
        {"", "parse error at byte 1"},
        {"{", "parse error at byte 2"},
        {"not json", "parse error at byte 2"},
        {"[]", "invalid type"},
        {"null", "invalid type"},
        {R"({"cmd":1,"callback":1,"error":2,"payload":0,)" + base_end, "invalid type for `cmd`"},
        {R"({"cmd":"x","error":2,"payload":0,)" + base_end, "missing field `callback`"},
        {R"({"cmd":"x","callback":-1,"error":2,"payload":0,)" + base_end,
         "invalid type for `callback`"},
        {R"({"cmd":"x","callback":4294967296,"error":2,"payload":0,)" + base_end,
         "invalid type for `callback`"},
        {R"({"cmd":"x","callback":1.5,"error":2,"payload":0,)" + base_end,
         "invalid type for `callback`"},
        {R"({"cmd":"x","callback":"1","error":2,"payload":0,)" + base_end,
         "invalid type for `callback`"},
        {R"({"cmd":"x","callback":1,"payload":0,)" + base_end, "missing field `error`"},
        {R"({"cmd":"x","callback":1,"error":2,)" + base_end, "missing field `payload`"},
        {R"({"cmd":"x","callback":1,"error":2,"payload":0})",
         "missing field `__VANTREL_INVOKE_KEY__`"},
        {R"({"cmd":"x","callback":1,"error":2,"payload":0,"__VANTREL_INVOKE_KEY__":5})",
         "invalid type for `__VANTREL_INVOKE_KEY__`"},
        {R"({"cmd":"x","callback":1,"error":2,"payload":0,"options":[],)" + base_end,
         "invalid type for `options`"},
        {R"({"cmd":"x","callback":1,"error":2,"payload":0,"options":{"headers":{"a":1}},)" +
             base_end,
         "invalid type for `options.headers`"},
        {R"({"cmd":"x","callback":1,"error":2,"payload":0,"options":{"customProtocolIpcBlocked":1},)" +
             base_end,
         "invalid type for `options.customProtocolIpcBlocked`"},
    };
    for (const auto& [text, description_start] : cases) {
        const auto call = bridge_call_from_posted_text(text, frame(), main_labels);
        ASSERT_FALSE(call.has_value()) << text;
        // Comparing the start alone leaves the rest of the wording free, such as what the parser
        // adds after the byte position.
        EXPECT_TRUE(call.error().starts_with(description_start)) << text << " -> " << call.error();
    }
}

TEST(PostedMessage, RefusesAMessageOverTheLimit) {
    // The payload comes last so that its string can be filled to an exact size. The 2 subtracted
    // below stands for the closing quote and brace.
    const std::string start = R"({"cmd":"x","callback":1,"error":2,"__VANTREL_INVOKE_KEY__":"k",)"
                              R"("payload":")";
    // The most bytes a message may hold (16 MiB), then one byte more.
    std::string text = start + std::string(16'777'216 - start.size() - 2, 'a') + "\"}";
    ASSERT_EQ(text.size(), 16'777'216U);
    EXPECT_TRUE(bridge_call_from_posted_text(text, frame(), main_labels).has_value());
    // The extra letter lands inside the payload string, so the JSON stays valid and its size is
    // the one reason left to refuse it.
    text.insert(start.size(), "a");
    const auto call = bridge_call_from_posted_text(text, frame(), main_labels);
    ASSERT_FALSE(call.has_value());
    EXPECT_EQ(call.error(), "call message larger than the limit of 16777216 bytes");
}

TEST(PostedMessage, ShowsAFaultInTheConsoleAsAJsonString) {
    EXPECT_EQ(posted_text_error_script("missing field `cmd`"),
              R"(console.error("JSON error: missing field `cmd`"))");
    // The double quote and the line break are escaped, which keeps the text one JavaScript string.
    // The expected text is a raw string: its `\n` is a backslash and a letter.
    EXPECT_EQ(posted_text_error_script("last read: '\"</script>\n'"),
              R"(console.error("JSON error: last read: '\"</script>\n'"))");
}

} // namespace
} // namespace palvenor
