// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

namespace palvenor {

// The questions that a page's script makes the engine put to the user. The
// host answers each one itself, at once, with a fixed answer: nothing is
// shown and the page's script does not wait.
enum class ScriptDialog {
    alert,
    confirm,
    prompt,
    // The page's "beforeunload" check before a navigation away from it.
    leave_page,
};

struct ScriptDialogAnswer {
    // confirm(): what it returns; the leave-page check: whether the
    // navigation goes on. An alert has no answer beyond being closed.
    bool accepted = false;
    // prompt(): the text it returns; none is null, as for a cancelled prompt.
    std::optional<std::string> text;

    bool operator==(const ScriptDialogAnswer&) const = default;
};

// confirm() answers false and prompt() null, as when the user cancels; the
// leave-page check lets the navigation go on, so a page cannot keep the
// user from reloading or following a link.
ScriptDialogAnswer answer_script_dialog(ScriptDialog dialog);

} // namespace palvenor
