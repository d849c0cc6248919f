// SPDX-License-Identifier: MIT
#include "shell/gtk/view/spell_checking.h"

#include "shell/linux/spell_checking.h"

#include <string_view>
#include <vector>

namespace palvenor::gtk {

namespace {

void check_spelling(WebKitWebContext* context) {
    std::vector<std::string_view> locale_names;
    for (const gchar* const* name = g_get_language_names(); *name != nullptr; ++name) {
        locale_names.emplace_back(*name);
    }
    const auto languages = spell_checking_languages(locale_names);
    // Given no language, the engine would check in the first dictionary it
    // finds, whatever the user writes in: no checking is better than that.
    if (languages.empty()) {
        return;
    }
    std::vector<const gchar*> list;
    for (const auto& language : languages) {
        list.push_back(language.c_str());
    }
    list.push_back(nullptr);
    webkit_web_context_set_spell_checking_enabled(context, TRUE);
    webkit_web_context_set_spell_checking_languages(context, list.data());
}

} // namespace

void start_spell_checking(WebKitWebView* view) {
    WebKitWebContext* context = webkit_web_view_get_context(view);
    if (webkit_web_context_get_spell_checking_enabled(context) == FALSE) {
        check_spelling(context);
    }
}

} // namespace palvenor::gtk
