// SPDX-License-Identifier: MIT
#include "bridge/calls/header_values.h"
#include "bridge/calls/request_rules.h"
#include "tests/unit/response_text.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace palvenor {
namespace {

// Checks how a custom-scheme HTTP request becomes a bridge call, or else the response that refuses
// it. Most tests start from one valid request, change a single part of it and read the result,
// which holds either the call or a finished HttpResponse. The later tests cover the two readers of
// header values, for 32-bit numbers and for media types, on their own. Header values are copied
// out of a response before they are compared, so none of them depends on the response staying
// alive.
std::optional<std::string> header(const HttpResponse& response, std::string_view name) {
    const auto value = find_header(response.headers, name);
    return value ? std::optional<std::string>(*value) : std::nullopt;
}

// A request as the bridge script makes it, before a case changes it.
HttpRequest valid_request() {
    // The callback and error numbers differ, so a reader that mixed them up would be noticed.
    // Tests change their own copy, since a new request is returned each time.
    return HttpRequest{"POST",
                       "ipc://localhost/plugin%3Aopener%7Copen_url",
                       {{"Content-Type", "application/json"},
                        {"Vantrel-Invoke-Key", "key"},
                        {"Origin", "https://palvenor.test"},
                        {"Vantrel-Callback", "12"},
                        {"Vantrel-Error", "13"}},
                       to_bytes(R"({"url":"https://example.com/"})")};
}

const WebViewLabels main_labels{"main", "main"};

// Removes the fields with exactly this name, then adds the new value at the end; without a value
// the header stays away. The comparison minds letter case, so the name must be spelled as in
// valid_request, or the old field would remain beside the new one.
void set_header(HttpRequest& request, std::string_view name, std::optional<std::string> value) {
    std::erase_if(request.headers, [name](const HeaderField& field) { return field.name == name; });
    if (value) {
        request.headers.push_back({std::string(name), *value});
    }
}

TEST(BridgeRequests, AcceptsTheBridgeScriptsRequest) {
    const auto call = bridge_call_from_request(valid_request(), main_labels);
    ASSERT_TRUE(call.has_value()) << body_text(call.error());
    EXPECT_EQ(call->command, "plugin:opener|open_url");
    EXPECT_EQ(call->callback, 12u);
    EXPECT_EQ(call->error, 13u);
    EXPECT_EQ(call->key, "key");
    EXPECT_EQ(call->origin.text(), "https://palvenor.test");
    // A JSON content type makes the payload a parsed value; std::get throws if it holds raw bytes
    // instead.
    EXPECT_EQ(std::get<nlohmann::json>(call->payload),
              nlohmann::json({{"url", "https://example.com/"}}));
    // The headers that were read for the key, origin and callbacks stay in the list handed on with
    // the call.
    EXPECT_EQ(call->headers.size(), 5u);
    EXPECT_EQ(call->web_view_label, "main");
    EXPECT_EQ(call->window_label, "main");
}

// Nearly every case breaks one thing in a valid request, so the expected text names the rule that
// stopped it. A wrong method gives 405, the other refusals 500. For one header the texts tell
// apart a missing value, one that is not plain text and one of the wrong form.
TEST(BridgeRequests, RefusesByTheRulesInOrder) {
    struct Case {
        std::string_view name;
        std::function<void(HttpRequest&)> change;
        int status;
        std::string_view body;
    };
    // Returns a change for the table below. The name and value are captured by copy because the
    // change runs later, in the loop; the name is a view, so it has to refer to a literal.
    const auto header_is = [](std::string_view name, std::optional<std::string> value) {
        return [name, value](HttpRequest& request) { set_header(request, name, value); };
    };
    // The escape ends at the 'z', which is not a hexadecimal digit, so the string is three bytes
    // long with a control byte in the middle.
    const std::string bad_bytes = "a\x01z";
    // The numeric cases surround the range of 32 bits without a sign: 4294967296 is one above the
    // largest value, and "-1" is below zero. "Text/Plain;charset=utf-8" is well formed, so it is
    // refused as not implemented, with the header repeated as it was sent and not in lower case.
    const std::vector<Case> cases = {
        {"GET", [](HttpRequest& r) { r.method = "GET"; }, 405, "only POST and OPTIONS are allowed"},
        {"PUT", [](HttpRequest& r) { r.method = "PUT"; }, 405, "only POST and OPTIONS are allowed"},
        {"lower-case post", [](HttpRequest& r) { r.method = "post"; }, 405,
         "only POST and OPTIONS are allowed"},
        {"bad content type", header_is("Content-Type", "json"), 500, "unknown content type"},
        {"bad content type parameter", header_is("Content-Type", "application/json; x"), 500,
         "unknown content type"},
        {"key with a control byte", header_is("Vantrel-Invoke-Key", bad_bytes), 500,
         "Vantrel invoke key header value must be a string"},
        {"no key", header_is("Vantrel-Invoke-Key", std::nullopt), 500,
         "missing Vantrel-Invoke-Key header"},
        {"origin with a control byte", header_is("Origin", bad_bytes), 500,
         "Origin header value must be a string"},
        {"origin not a URL", header_is("Origin", "null"), 500, "Origin header is not a valid URL"},
        {"no origin", header_is("Origin", std::nullopt), 500, "missing Origin header"},
        {"callback with a control byte", header_is("Vantrel-Callback", bad_bytes), 500,
         "Vantrel callback header value must be a string"},
        {"callback 12a", header_is("Vantrel-Callback", "12a"), 500,
         "Vantrel callback header value must be a numeric string"},
        {"callback 2^32", header_is("Vantrel-Callback", "4294967296"), 500,
         "Vantrel callback header value must be a numeric string"},
        {"callback -1", header_is("Vantrel-Callback", "-1"), 500,
         "Vantrel callback header value must be a numeric string"},
        {"no callback", header_is("Vantrel-Callback", std::nullopt), 500,
         "missing Vantrel-Callback header"},
        {"error with a control byte", header_is("Vantrel-Error", bad_bytes), 500,
         "Vantrel error header value must be a string"},
        {"error +", header_is("Vantrel-Error", "+"), 500,
         "Vantrel error header value must be a numeric string"},
        {"error empty", header_is("Vantrel-Error", ""), 500,
         "Vantrel error header value must be a numeric string"},
        {"no error", header_is("Vantrel-Error", std::nullopt), 500, "missing Vantrel-Error header"},
        {"text/html", header_is("Content-Type", "text/html"), 500,
         "content type text/html is not implemented"},
        {"type as written", header_is("Content-Type", "Text/Plain;charset=utf-8"), 500,
         "content type Text/Plain;charset=utf-8 is not implemented"},
        // The first failing rule decides: a bad content type comes before a missing key.
        {"order",
         [](HttpRequest& r) {
             set_header(r, "Content-Type", "nonsense");
             set_header(r, "Vantrel-Invoke-Key", std::nullopt);
         },
         500, "unknown content type"},
    };
    for (const auto& [name, change, status, body] : cases) {
        HttpRequest request = valid_request();
        change(request);
        const auto call = bridge_call_from_request(request, main_labels);
        ASSERT_FALSE(call.has_value()) << name;
        EXPECT_EQ(call.error().status, status) << name;
        EXPECT_EQ(body_text(call.error()), body) << name;
        // Refusals carry the cross-origin headers too. Without them a page of another origin could
        // not read the error text or the Vantrel-Response header.
        EXPECT_EQ(header(call.error(), "Content-Type"), "text/plain") << name;
        EXPECT_EQ(header(call.error(), "Access-Control-Allow-Origin"), "*") << name;
        EXPECT_EQ(header(call.error(), "Access-Control-Expose-Headers"), "Vantrel-Response")
            << name;
    }
}

// A preflight request is answered with 200 and no body. It comes back on the error side of the
// result because there is no call to run. No web view labels are given, so the answer must not
// depend on a web view that still exists.
TEST(BridgeRequests, AnswersOptionsWithTheCorsHeaders) {
    HttpRequest request = valid_request();
    request.method = "OPTIONS";
    const auto call = bridge_call_from_request(request, std::nullopt);
    ASSERT_FALSE(call.has_value());
    EXPECT_EQ(call.error().status, 200);
    EXPECT_TRUE(call.error().body.empty());
    EXPECT_EQ(header(call.error(), "Access-Control-Allow-Headers"), "*");
    EXPECT_EQ(header(call.error(), "Access-Control-Allow-Origin"), "*");
    EXPECT_EQ(header(call.error(), "Access-Control-Expose-Headers"), "Vantrel-Response");
}

// The request itself is valid, so the absent labels are the one cause of the refusal. The OPTIONS
// test passes the same absent labels and gets 200.
TEST(BridgeRequests, RefusesAPostForAWebViewThatIsGone) {
    const auto call = bridge_call_from_request(valid_request(), std::nullopt);
    ASSERT_FALSE(call.has_value());
    EXPECT_EQ(call.error().status, 500);
    EXPECT_EQ(body_text(call.error()), "failed to acquire webview reference");
}

// The content type decides what the payload holds. JSON types, in any letter case and with
// parameters, give a parsed value, and an empty body then counts as null. The octet-stream type or
// no type at all gives the bytes unchanged.
TEST(BridgeRequests, ReadsTheBodyByItsContentType) {
    struct Case {
        std::optional<std::string> content_type;
        std::string body;
        Payload payload;
    };
    // The last body, a lone "{", is not valid JSON. It can only be accepted if the type with the
    // control byte is ignored and the body is kept as bytes.
    const std::vector<Case> cases = {
        {"application/json", "", nlohmann::json()},
        {"application/json", "[1,2]", nlohmann::json::array({1, 2})},
        {"Application/JSON; charset=utf-8", "true", nlohmann::json(true)},
        {"application/octet-stream", "\x01\x02", Bytes{1, 2}},
        {std::nullopt, "raw", to_bytes("raw")},
        // A value that is not header text counts as no content type at all.
        {std::string("application/json\x7f"), "{", to_bytes("{")},
    };
    for (const auto& [type, body, payload] : cases) {
        HttpRequest request = valid_request();
        // An absent type removes the header that valid_request put in.
        set_header(request, "Content-Type", type);
        request.body = to_bytes(body);
        const auto call = bridge_call_from_request(request, main_labels);
        ASSERT_TRUE(call.has_value()) << type.value_or("none") << ": " << body_text(call.error());
        EXPECT_EQ(call->payload, payload) << type.value_or("none");
    }
}

// The body breaks off after the colon. Only "parse error" is looked for, since the rest of the
// message is the JSON library's own wording.
TEST(BridgeRequests, RefusesABodyThatIsNotJsonWithTheReadersDescription) {
    HttpRequest request = valid_request();
    request.body = to_bytes("{\"url\":");
    const auto call = bridge_call_from_request(request, main_labels);
    ASSERT_FALSE(call.has_value());
    EXPECT_EQ(call.error().status, 500);
    EXPECT_NE(body_text(call.error()).find("parse error"), std::string::npos)
        << body_text(call.error());
}

// The limit is inclusive: 16,777,214 letters and two quotes make exactly 16,777,216 bytes, which
// pass. Running both types shows that the limit applies to raw bytes as well as to parsed bodies.
TEST(BridgeRequests, RefusesABodyOverTheLimitWhateverItsType) {
    for (const char* type : {"application/octet-stream", "application/json"}) {
        HttpRequest request = valid_request();
        set_header(request, "Content-Type", type);
        // A JSON string of the most bytes a body may hold (16 MiB), then one byte more.
        request.body = to_bytes("\"" + std::string(16'777'216 - 2, 'a') + "\"");
        EXPECT_TRUE(bridge_call_from_request(request, main_labels).has_value()) << type;
        // Put in after the opening quote, so the body is still valid JSON and its size is the only
        // reason left to refuse it.
        request.body.insert(request.body.begin() + 1, 'a');
        const auto call = bridge_call_from_request(request, main_labels);
        ASSERT_FALSE(call.has_value()) << type;
        EXPECT_EQ(call.error().status, 500);
        EXPECT_EQ(body_text(call.error()), "request body larger than the limit of 16777216 bytes");
    }
}

// The command key is the path without its leading slash, with the escapes decoded. The query and
// fragment are cut off, so "a%2Fb?x=1#y" gives "a/b". Escapes that are broken or cut short, such
// as "%zz" and "%4", stay as written. An empty path gives an empty command and is not refused at
// this stage.
TEST(BridgeRequests, DecodesTheCommandKeyFromThePath) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"ipc://localhost/plugin%3Aopener%7Copen_url", "plugin:opener|open_url"},
        {"ipc://localhost/nothing", "nothing"},
        {"ipc://localhost/", ""},
        {"ipc://localhost", ""},
        {"ipc://localhost/a%2Fb?x=1#y", "a/b"},
        {"ipc://localhost/bad%zz%4", "bad%zz%4"},
    };
    for (const auto& [url, key] : cases) {
        HttpRequest request = valid_request();
        request.url = url;
        const auto call = bridge_call_from_request(request, main_labels);
        ASSERT_TRUE(call.has_value()) << url;
        EXPECT_EQ(call->command, key) << url;
    }
}

// The whole text must be a number. One leading '+' and leading zeros are accepted, but a '-' is
// refused even before 0, and so are spaces around the digits. A value above 4294967295 gives no
// result and does not wrap around.
TEST(HeaderValues, ReadsUnsigned32BitDecimals) {
    const std::vector<std::pair<std::string_view, std::optional<std::uint32_t>>> cases = {
        {"0", 0u},
        {"12", 12u},
        {"+12", 12u},
        {"0007", 7u},
        {"4294967295", 4294967295u},
        {"4294967296", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"-1", std::nullopt},
        {"-0", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"", std::nullopt},
        {"++1", std::nullopt},
        {"12a", std::nullopt},
        {" 12", std::nullopt},
        {"12 ", std::nullopt},
        {"1.0", std::nullopt},
        {"0x10", std::nullopt},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(parse_unsigned_32(text), value) << "\"" << text << "\"";
    }
}

// Spaces around the value are dropped and the type is turned into lower case. Parameters do not
// appear in the result but must still be well formed: "text/plain; a" has no value and "; =b" has
// no name, so both fail as a whole, while a lone ';' at the end is accepted.
TEST(HeaderValues, ParsesMediaTypes) {
    const std::vector<std::pair<std::string_view, std::optional<std::string>>> cases = {
        {"application/json", "application/json"},
        {" Application/JSON ", "application/json"},
        {"text/plain; charset=utf-8", "text/plain"},
        {"text/plain;charset=\"utf-8\";q=1", "text/plain"},
        {"text/plain;", "text/plain"},
        {"text/plain; a=\"unterminated", std::nullopt},
        {"text/plain; a", std::nullopt},
        {"text/plain; =b", std::nullopt},
        {"text/", std::nullopt},
        {"/plain", std::nullopt},
        {"text", std::nullopt},
        {"text/plain extra", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [value, essence] : cases) {
        const auto media = parse_media_type(value);
        // Joins the two halves for the comparison, so one optional string stands for both the
        // parsed type and a failure.
        EXPECT_EQ(media ? std::optional(media->type + "/" + media->subtype) : std::nullopt, essence)
            << "\"" << value << "\"";
    }
}

} // namespace
} // namespace palvenor
