// SPDX-License-Identifier: MIT
#include "shell/linux/spell_checking.h"

#include <algorithm>

namespace palvenor {

namespace {

// "de_AT.UTF-8@euro" → "de_AT".
std::string_view language_and_territory(std::string_view name) {
    // A name with neither mark stays whole, since the search then gives npos and substr takes
    // everything.
    return name.substr(0, name.find_first_of(".@"));
}

std::string_view language_of(std::string_view tag) {
    return tag.substr(0, tag.find('_'));
}

} // namespace

std::vector<std::string> spell_checking_languages(std::span<const std::string_view> locale_names) {
    std::vector<std::string> languages;
    for (const auto name : locale_names) {
        const auto tag = language_and_territory(name);
        // Tested after the cut, so "C.UTF-8" is skipped like "C"; a name that is empty or starts
        // with "." leaves an empty tag.
        if (tag.empty() || tag == "C" || tag == "POSIX") {
            continue;
        }
        const bool bare = tag.find('_') == std::string_view::npos;
        const bool listed = std::ranges::any_of(languages, [&](const std::string& language) {
            // "de" after "de_AT" is dropped, but "de" before "de_AT" keeps both, because only a
            // bare tag is compared by language.
            return language == tag || (bare && language_of(language) == tag);
        });
        if (!listed) {
            languages.emplace_back(tag);
        }
    }
    return languages;
}

} // namespace palvenor
