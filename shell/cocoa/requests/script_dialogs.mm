// SPDX-License-Identifier: MIT
#include "shell/cocoa/requests/script_dialogs.h"

#include "shell/cocoa/strings.h"
#include "shell/permissions/page_questions.h"

namespace palvenor::cocoa {

void answer_script_alert(void (^answer)(void)) {
    answer();
}

void answer_script_confirm(void (^answer)(BOOL confirmed)) {
    answer(answer_script_dialog(ScriptDialog::confirm).accepted ? YES : NO);
}

void answer_script_prompt(void (^answer)(NSString* text)) {
    const auto text = answer_script_dialog(ScriptDialog::prompt).text;
    answer(text ? ns_string(*text) : nil);
}

} // namespace palvenor::cocoa
