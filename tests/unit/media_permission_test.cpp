// SPDX-License-Identifier: MIT
#include "shell/permissions/media_permission.h"

#include <gtest/gtest.h>

#include <vector>

namespace palvenor {
namespace {

// An absent page stands for a view without one, which must be refused like a foreign page.
struct MediaCase {
    std::optional<std::string> page;
    bool granted;
};

// The near misses each break a different shortcut: a suffix without the dot, the host in front of
// another, a trailing dot, a bare top-level domain, the name in the query, and the right address
// inside a blob URL.
TEST(GrantMediaCapture, OnlyWhileThePageIsOfTheService) {
    const std::vector<MediaCase> cases = {
        {"https://palvenor.org/", true},
        {"https://palvenor.org/call?room=1#x", true},
        {"http://palvenor.org:8080/", true},
        {"https://meet.palvenor.org/", true},
        {"https://a.b.palvenor.org/", true},
        {"https://evilpalvenor.org/", false},
        {"https://palvenor.org.evil.example/", false},
        {"https://palvenor.org./", false},
        {"https://org/", false},
        {"https://other.example/", false},
        {"https://user@other.example/?palvenor.org", false},
        {"vantrel://localhost/index.html", false},
        {"file:///home/user/page.html", false},
        {"about:blank", false},
        {"data:text/html,<video>", false},
        {"blob:https://palvenor.org/0b0e", false},
        {std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page.value_or("no page"));
        std::optional<Url> page;
        if (c.page) {
            page = Url::parse(*c.page);
            // A text that failed to parse would be refused as "no page", and its row would pass
            // for the wrong reason.
            ASSERT_TRUE(page.has_value());
        }
        EXPECT_EQ(grant_media_capture(page, "palvenor.org"), c.granted);
    }
}

TEST(GrantMediaCapture, AnEmptyServiceHostGrantsNothing) {
    for (const char* page : {"file:///x", "https://palvenor.org/", "https://a./"}) {
        SCOPED_TRACE(page);
        EXPECT_FALSE(grant_media_capture(Url::parse(page), ""));
    }
}

} // namespace
} // namespace palvenor
