// SPDX-License-Identifier: MIT
#include "shell/permissions/page_questions.h"

#include <gtest/gtest.h>

#include <vector>

namespace palvenor {
namespace {

// Checks the fixed answer given to each kind of script dialog. Alert, confirm and prompt are
// cancelled without text, while the leave-page check is accepted so that the page can be left.
// Each row pairs a dialog with its whole expected answer, and its name labels a failure.
struct DialogCase {
    const char* name;
    ScriptDialog dialog;
    ScriptDialogAnswer answer;
};

TEST(AnswerScriptDialog, CancelsEveryQuestionButLetsThePageBeLeft) {
    const std::vector<DialogCase> cases = {
        {"alert", ScriptDialog::alert, {.accepted = false, .text = std::nullopt}},
        {"confirm answers false", ScriptDialog::confirm, {.accepted = false, .text = std::nullopt}},
        // No text at all, not an empty one: the page's prompt() gets null.
        {"prompt answers null", ScriptDialog::prompt, {.accepted = false, .text = std::nullopt}},
        {"leave-page check goes on",
         ScriptDialog::leave_page,
         {.accepted = true, .text = std::nullopt}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(answer_script_dialog(c.dialog), c.answer);
    }
}

} // namespace
} // namespace palvenor
