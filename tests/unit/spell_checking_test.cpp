// SPDX-License-Identifier: MIT
#include "shell/linux/spell_checking.h"

#include <gtest/gtest.h>

#include <vector>

namespace palvenor {
namespace {

// Checks how the names of a locale are cut down to spelling languages in the user's order. Names
// with an encoding or a modifier, C and POSIX drop out, and so does a bare language listed beside
// a regional form: en goes when en_GB is there, while tr alone stays.
TEST(SpellChecking, LanguagesOfTheLocaleInTheUsersOrder) {
    struct Case {
        // Only labels the trace; the names are passed in directly and no locale is set.
        const char* setting;
        std::vector<std::string_view> names;
        std::vector<std::string> languages;
    };
    const std::vector<Case> cases = {
        {"LANG=en_US.UTF-8", {"en_US.UTF-8", "en_US", "en.UTF-8", "en", "C"}, {"en_US"}},
        {"LANG=de_AT.UTF-8@euro",
         {"de_AT.UTF-8@euro", "de_AT@euro", "de_AT.UTF-8", "de_AT", "de.UTF-8@euro", "de@euro",
          "de.UTF-8", "de", "C"},
         {"de_AT"}},
        {"LANGUAGE=tr:en_GB", {"tr", "en_GB", "en", "C"}, {"tr", "en_GB"}},
        {"LANGUAGE=pt_BR:pt_PT", {"pt_BR", "pt", "pt_PT", "C"}, {"pt_BR", "pt_PT"}},
        {"LANG=C.UTF-8", {"C.UTF-8", "C"}, {}},
        {"LANG=POSIX", {"POSIX", "C"}, {}},
        {"nothing", {}, {}},
        {"odd names", {"", ".UTF-8", "@euro", "fr_FR"}, {"fr_FR"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        EXPECT_EQ(spell_checking_languages(c.names), c.languages);
    }
}

} // namespace
} // namespace palvenor
