// SPDX-License-Identifier: MIT
#include "shell/recovery/status_page.h"

#include <gtest/gtest.h>

#include <string>

namespace palvenor {
namespace {

// Checks the sentence for each status page and the HTML built around it. The HTML is searched as
// plain text, not parsed, so the tests look for exact fragments and for the absence of those that
// would load or lead to something. This list drives the shared checks, so a new page is covered
// only once it is added here. The expected texts are English and need untranslated messages.
constexpr StatusPage all_pages[] = {StatusPage::offline, StatusPage::unreachable,
                                    StatusPage::insecure};

TEST(StatusPage, EachPageSaysItsOwnSentence) {
    EXPECT_EQ(status_page_message(StatusPage::offline),
              "You are offline; Palvenor will connect again as soon as the network is back.");
    EXPECT_EQ(status_page_message(StatusPage::unreachable),
              "Palvenor cannot reach the service right now.");
    EXPECT_EQ(status_page_message(StatusPage::insecure),
              "The connection to the service is not secure, so Palvenor did not open it.");
}

TEST(StatusPage, TheDocumentHasTheNameTheSentenceAndTheButtonAndNothingToFollow) {
    for (const auto page : all_pages) {
        SCOPED_TRACE(static_cast<int>(page));
        const std::string html = status_page_html(page);
        EXPECT_TRUE(html.starts_with("<!doctype html>"));
        EXPECT_NE(html.find("<title>Palvenor</title>"), std::string::npos);
        EXPECT_NE(html.find("<h1>Palvenor</h1>"), std::string::npos);
        EXPECT_NE(html.find("<p>" + std::string(status_page_message(page)) + "</p>"),
                  std::string::npos);
        EXPECT_NE(html.find("id=\"" + std::string(status_page_button_id) + "\""),
                  std::string::npos);
        EXPECT_NE(html.find(">Try again</button>"), std::string::npos);
        EXPECT_EQ(html.find("{{"), std::string::npos) << "a marker was left unfilled";
        // Nothing on it leads anywhere or loads anything.
        for (const char* absent :
             {"<a ", "<form", "<script", "<iframe", "<img", "http:", "https:", "url(", "@import"}) {
            EXPECT_EQ(html.find(absent), std::string::npos) << absent;
        }
        // Under this policy a kind of load that no other directive names is refused.
        EXPECT_NE(html.find("default-src 'none'"), std::string::npos);
        // At home on dark desktops too.
        EXPECT_NE(html.find("prefers-color-scheme: dark"), std::string::npos);
    }
}

TEST(StatusPage, TheInsecurePageOffersNoWayToContinue) {
    const std::string html = status_page_html(StatusPage::insecure);
    // The first letters are left off so that "Continue" and "continue" are both caught.
    for (const char* absent : {"ontinue", "nyway", "roceed", "ccept"}) {
        EXPECT_EQ(html.find(absent), std::string::npos) << absent;
    }
    // The first and last match agree when there is one button, but also when there is none; the
    // test above checks that the button exists.
    EXPECT_EQ(html.find("<button"), html.rfind("<button")) << "more than one button";
}

} // namespace
} // namespace palvenor
