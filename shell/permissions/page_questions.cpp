// SPDX-License-Identifier: MIT
#include "shell/permissions/page_questions.h"

namespace palvenor {

// Maps each dialog kind to a constant answer, keeping no state between calls.
ScriptDialogAnswer answer_script_dialog(ScriptDialog dialog) {
    switch (dialog) {
    case ScriptDialog::alert:
    case ScriptDialog::confirm:
    case ScriptDialog::prompt:
        return {.accepted = false, .text = std::nullopt};
    case ScriptDialog::leave_page:
        return {.accepted = true, .text = std::nullopt};
    }
    // Reached only by a value outside the enumerators; the default answer does not accept.
    return {};
}

} // namespace palvenor
