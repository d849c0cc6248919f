// SPDX-License-Identifier: MIT
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace palvenor {

// The spell checker's languages for the user's locale, from the locale names
// the system lists in the order of the user's preference (as GLib's
// g_get_language_names() gives them: "de_AT.UTF-8", "de_AT", "de.UTF-8",
// "de", "C"). Each name loses its codeset and modifier and comes once, in
// that order, since dictionaries are named by language and territory
// ("de_AT"); a bare language ("de") only when no name of it with a territory
// came before. The C and POSIX locales name no language.
std::vector<std::string> spell_checking_languages(std::span<const std::string_view> locale_names);

} // namespace palvenor
