// SPDX-License-Identifier: MIT
#include "base/http.h"
#include "base/url.h"

#include <gtest/gtest.h>

#include <string_view>

namespace palvenor {
namespace {

struct UrlCase {
    const char* text;
    const char* scheme;
    std::optional<std::string> host;
    std::optional<int> port;
    const char* path;
};

TEST(Url, ParsesTheParts) {
    const UrlCase cases[] = {
        {"https://palvenor.org/", "https", "palvenor.org", std::nullopt, "/"},
        {"http://a.b.palvenor.org:8080/x/y?q=1#f", "http", "a.b.palvenor.org", 8080, "/x/y"},
        {"HTTPS://palvenor.org/a%20b", "https", "palvenor.org", std::nullopt, "/a%20b"},
        {"mailto:someone@example.com", "mailto", std::nullopt, std::nullopt, "someone@example.com"},
        {"about:blank", "about", std::nullopt, std::nullopt, "blank"},
        {"data:text/html,<p>hi</p>", "data", std::nullopt, std::nullopt, "text/html,<p>hi</p>"},
        {"vantrel://localhost/index.html", "vantrel", "localhost", std::nullopt, "/index.html"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto url = Url::parse(c.text);
        ASSERT_TRUE(url.has_value());
        EXPECT_EQ(url->text(), c.text);
        EXPECT_EQ(url->scheme(), c.scheme);
        EXPECT_EQ(url->host(), c.host);
        EXPECT_EQ(url->port(), c.port);
        EXPECT_EQ(url->path(), c.path);
    }
}

TEST(Url, RefusesWhatIsNotAnAbsoluteUrl) {
    for (const char* text : {"", "palvenor.org", "/relative/path", "http://[::1", "://x"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Url::parse(text).has_value());
    }
}

// Texts that GLib would read as another URL than a web engine does (the part
// before a NUL; a backslash in the authority as part of the user name, where
// engines end the host at it or refuse the URL) are no URLs at all.
TEST(Url, RefusesWhatGlibWouldReadAsAnotherUrl) {
    using namespace std::string_view_literals;
    for (const std::string_view text : {
             "j-6://palvenor.test\0*6/"sv,
             "https://palvenor.test\0@other.example/"sv,
             "http://other.example\\@palvenor.test/"sv,
             "http://other.example\\.palvenor.test/"sv,
             "ws://other.example\\@palvenor.test/"sv,
             "http://neor.@es@palvenor.test"sv,
             "https://a@other.example@palvenor.test/"sv,
         }) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Url::parse(text).has_value());
    }
    // Past the authority a backslash is the path's or the query's own.
    const auto url = Url::parse("https://palvenor.test/a\\b?q=\\");
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->host(), "palvenor.test");
}

TEST(Headers, FindIgnoresAsciiCaseAndTakesTheFirst) {
    const Headers headers{{"Content-Type", "text/plain"}, {"content-type", "text/html"}, {"X", ""}};
    EXPECT_EQ(find_header(headers, "CONTENT-TYPE"), "text/plain");
    EXPECT_EQ(find_header(headers, "x"), "");
    EXPECT_EQ(find_header(headers, "Origin"), std::nullopt);
}

} // namespace
} // namespace palvenor
