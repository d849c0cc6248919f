// SPDX-License-Identifier: MIT
#include "shell/linux/find_matches.h"
#include "shell/recovery/status_page.h"
#include "shell/translation.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

namespace palvenor {
namespace {

TEST(Translation, WithCountPutsTheNumberInEveryPlace) {
    const std::vector<std::tuple<std::string, unsigned long, std::string>> cases = {
        {"{count} matches", 7, "7 matches"},
        {"{count}", 0, "0"},
        {"no number", 3, "no number"},
        {"{count} of {count}", 12, "12 of 12"},
        // Only the whole marker counts; a format directive stays as it is.
        {"{coun} %s %n {count", 5, "{coun} %s %n {count"},
        {"", 1, ""},
    };
    for (const auto& [text, count, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(with_count(text, count), expected);
    }
}

TEST(Translation, ARelativeCatalogueFolderIsTakenFromTheProgramsFolder) {
    const struct {
        const char* locale_folder;
        const char* program_path;
        const char* expected;
    } cases[] = {
        // The package's program reads the package's catalogues, the build's its own.
        {"../share/locale", "/usr/bin/palvenor", "/usr/share/locale"},
        {"../share/locale", "/home/u/palvenor/build/release/src/palvenor",
         "/home/u/palvenor/build/release/share/locale"},
        {"/usr/share/locale", "/home/u/bin/palvenor", "/usr/share/locale"},
        // A program path that is not absolute gives no folder, never one
        // from the current directory.
        {"../share/locale", "palvenor", ""},
        {"../share/locale", "", ""},
        {"", "/usr/bin/palvenor", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale_folder) + " from " + c.program_path);
        EXPECT_EQ(catalogue_folder(c.locale_folder, c.program_path), c.expected);
    }
}

// The program's texts with the catalogues of this build, the messages in
// `language`; the C.UTF-8 locale lets gettext follow LANGUAGE as it does in a
// user's own locale, without one having to be installed.
class TranslatedTexts : public testing::Test {
protected:
    void use_language(const char* language) {
        setenv("LANGUAGE", language, 1);
        ASSERT_NE(std::setlocale(LC_MESSAGES, "C.UTF-8"), nullptr);
        bind_translations(PALVENOR_TEST_LOCALE_FOLDER);
    }
    void TearDown() override {
        unsetenv("LANGUAGE");
        std::setlocale(LC_ALL, "C");
    }
};

TEST_F(TranslatedTexts, TurkishStatusPagesAndFindCounts) {
    use_language("tr");
    EXPECT_EQ(status_page_message(StatusPage::offline),
              "Çevrimdışısınız; ağ geri gelir gelmez Palvenor yeniden bağlanacak.");
    EXPECT_EQ(status_page_button(), "Yeniden dene");
    const std::string html = status_page_html(StatusPage::unreachable);
    EXPECT_NE(html.find("<html lang=\"tr\">"), std::string::npos);
    EXPECT_NE(html.find("<p>Palvenor şu anda hizmete ulaşamıyor.</p>"), std::string::npos);
    EXPECT_NE(html.find(">Yeniden dene</button>"), std::string::npos);
    // The product name is never translated.
    EXPECT_NE(html.find("<h1>Palvenor</h1>"), std::string::npos);

    const std::vector<std::pair<unsigned, std::string>> counts = {
        {0, "Eşleşme yok"},
        {1, "1 eşleşme"},
        {7, "7 eşleşme"},
        {1001, "1000 eşleşmeden fazla"},
    };
    for (const auto& [count, text] : counts) {
        SCOPED_TRACE(count);
        EXPECT_EQ(match_count_text(count), text);
    }
}

TEST_F(TranslatedTexts, ALanguageWithoutACatalogueKeepsTheEnglishTexts) {
    use_language("de");
    EXPECT_EQ(status_page_message(StatusPage::offline),
              "You are offline; Palvenor will connect again as soon as the network is back.");
    EXPECT_EQ(status_page_button(), "Try again");
    EXPECT_NE(status_page_html(StatusPage::offline).find("<html lang=\"en\">"), std::string::npos);
    EXPECT_EQ(match_count_text(1), "1 match");
}

} // namespace
} // namespace palvenor
