// SPDX-License-Identifier: MIT
#include "shell/translation.h"

#include <glib.h>

#include <clocale>
#include <libintl.h>

namespace palvenor {

void bind_translations(const char* locale_folder) {
    // Only the categories that gettext reads: the message language and the
    // character set. Numbers keep the C locale's form (on Linux the toolkit
    // sets the whole locale when it starts anyway).
    std::setlocale(LC_MESSAGES, "");
    std::setlocale(LC_CTYPE, "");
    bindtextdomain(text_domain, locale_folder);
    bind_textdomain_codeset(text_domain, "UTF-8");
}

const char* translated(const char* english) {
    return g_dgettext(text_domain, english);
}

const char* translated_plural(const char* one, const char* other, unsigned long count) {
    return g_dngettext(text_domain, one, other, count);
}

std::string with_count(std::string_view text, unsigned long count) {
    constexpr std::string_view marker = "{count}";
    const std::string number = std::to_string(count);
    std::string result;
    for (std::size_t at = 0;;) {
        const std::size_t found = text.find(marker, at);
        result += text.substr(at, found - at);
        if (found == std::string_view::npos) {
            return result;
        }
        result += number;
        at = found + marker.size();
    }
}

} // namespace palvenor
