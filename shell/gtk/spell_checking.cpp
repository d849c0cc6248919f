// SPDX-License-Identifier: MIT
#include "shell/gtk/spell_checking.h"

#include "shell/spell_checking.h"

#include <string_view>
#include <vector>

namespace palvenor::gtk {

// Turns on the context's spell checker with the languages that spell_checking_languages picks from
// GLib's list of the user's locale names.
void check_spelling(WebKitWebContext* context) {
    std::vector<std::string_view> locale_names;
    for (const gchar* const* name = g_get_language_names(); *name != nullptr; ++name) {
        locale_names.emplace_back(*name);
    }
    const auto languages = spell_checking_languages(locale_names);
    std::vector<const gchar*> list;
    for (const auto& language : languages) {
        list.push_back(language.c_str());
    }
    // The engine reads the array up to this null; the pointers before it borrow from `languages`,
    // which must outlive the call.
    list.push_back(nullptr);
    webkit_web_context_set_spell_checking_enabled(context, TRUE);
    webkit_web_context_set_spell_checking_languages(context, list.data());
}

} // namespace palvenor::gtk
