// SPDX-License-Identifier: MIT
#include "shell/schemes/scheme_response.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace palvenor {
namespace {

// Checks how a response's fields and body become the head of a scheme answer. Each row holds the
// input fields, a body and the exact ordered list expected. The loop builds a response from the
// row, calls scheme_response_head once, and compares the number of fields, then names and values
// position by position. Status and protocol version are checked apart, with no fields and no body.
struct HeadCase {
    const char* name;
    Headers fields;
    std::string body;
    Headers expected;
};

TEST(SchemeResponseHead, HeaderRules) {
    // Order is part of each expectation: a valid content-type comes first, content-length next,
    // and the rest follow in the order in which their names first appeared. In the replacement row
    // access-control-allow-origin ends with the value b but keeps its place ahead of x-late.
    const std::vector<HeadCase> cases{
        {"no fields: only the length", {}, "", {{"content-length", "0"}}},
        {"content-type first, content-length second, others after in order",
         {{"X-One", "1"}, {"Content-Type", "text/html"}, {"X-Two", "2"}},
         "hello",
         {{"content-type", "text/html"}, {"content-length", "5"}, {"x-one", "1"}, {"x-two", "2"}}},
        {"names go lower case; a later field replaces an earlier one in place",
         {{"Access-Control-Allow-Origin", "a"},
          {"X-Late", "x"},
          {"access-control-allow-ORIGIN", "b"}},
         "",
         {{"content-length", "0"}, {"access-control-allow-origin", "b"}, {"x-late", "x"}}},
        {"the last content-type wins",
         {{"content-type", "text/plain"}, {"Content-Type", "application/json"}},
         "{}",
         {{"content-type", "application/json"}, {"content-length", "2"}}},
        {"the response's own content-length never replaces the body's",
         {{"Content-Length", "999"}, {"content-length", "1"}},
         "abc",
         {{"content-length", "3"}}},
        {"tab and printable ASCII pass; other bytes leave the field out",
         {{"X-Tab", "a\tb"},
          {"X-Printable", " !~"},
          {"X-Newline", "a\r\nSet-Cookie: x=1"},
          {"X-Nul", std::string("a\0b", 3)},
          {"X-Utf8", "caf\xc3\xa9"},
          {"X-Delete", "\x7f"}},
         "",
         {{"content-length", "0"}, {"x-tab", "a\tb"}, {"x-printable", " !~"}}},
        {"an invalid later field does not replace a valid earlier one",
         {{"Content-Type", "text/html"}, {"content-type", "text/html\n"}},
         "",
         {{"content-type", "text/html"}, {"content-length", "0"}}},
        {"an invalid content-type alone leaves no content-type",
         {{"Content-Type", "text/\x01html"}},
         "",
         {{"content-length", "0"}}},
        {"names that are not HTTP tokens are left out",
         {{"", "empty"}, {"Bad Name", "x"}, {"Bad:Name", "x"}, {"X-Ok", "y"}},
         "",
         {{"content-length", "0"}, {"x-ok", "y"}}},
        {"empty values are kept",
         {{"X-Empty", ""}},
         "",
         {{"content-length", "0"}, {"x-empty", ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected content-length is the byte count of this body, so "hello" gives 5 and "{}"
        // gives 2, whatever the fields claim.
        const HttpResponse response{.status = 200, .headers = c.fields, .body = to_bytes(c.body)};
        const SchemeResponseHead head = scheme_response_head(response);
        // This must be an assertion that stops the test, because the loop below indexes the
        // expected list by the size of the actual one.
        ASSERT_EQ(head.headers.size(), c.expected.size());
        for (std::size_t i = 0; i < head.headers.size(); ++i) {
            EXPECT_EQ(head.headers[i].name, c.expected[i].name) << "field " << i;
            EXPECT_EQ(head.headers[i].value, c.expected[i].value) << "field " << i;
        }
    }
}

TEST(SchemeResponseHead, StatusAndVersionPassThrough) {
    for (const int status : {200, 204, 403, 404, 500}) {
        // The response sets no version, so HTTP/1.1 has to come from scheme_response_head itself.
        const SchemeResponseHead head =
            scheme_response_head(HttpResponse{.status = status, .headers = {}, .body = {}});
        EXPECT_EQ(head.status, status);
        EXPECT_EQ(head.http_version, "HTTP/1.1");
    }
}

} // namespace
} // namespace palvenor
