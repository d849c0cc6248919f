// SPDX-License-Identifier: MIT
#include "shell/gtk/requests/page_questions.h"

#include "shell/guarded.h"
#include "shell/permissions/page_questions.h"

#include <optional>

namespace palvenor::gtk {

namespace {

std::optional<ScriptDialog> script_dialog_of(WebKitScriptDialogType type) {
    switch (type) {
    case WEBKIT_SCRIPT_DIALOG_ALERT:
        return ScriptDialog::alert;
    case WEBKIT_SCRIPT_DIALOG_CONFIRM:
        return ScriptDialog::confirm;
    case WEBKIT_SCRIPT_DIALOG_PROMPT:
        return ScriptDialog::prompt;
    case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
        return ScriptDialog::leave_page;
    }
    return std::nullopt;
}

} // namespace

// Answered before the handler returns: the engine then closes the dialog
// without drawing it, and the page's script goes on.
gboolean script_dialog(WebKitWebView* /*view*/, WebKitScriptDialog* dialog, gpointer /*data*/) {
    guarded("script-dialog", [&] {
        const auto type = webkit_script_dialog_get_dialog_type(dialog);
        const auto kind = script_dialog_of(type);
        if (!kind) {
            return;
        }
        const auto answer = answer_script_dialog(*kind);
        if (type == WEBKIT_SCRIPT_DIALOG_CONFIRM ||
            type == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM) {
            webkit_script_dialog_confirm_set_confirmed(dialog, answer.accepted ? TRUE : FALSE);
        } else if (type == WEBKIT_SCRIPT_DIALOG_PROMPT && answer.text) {
            // Without a text set, prompt() returns null.
            webkit_script_dialog_prompt_set_text(dialog, answer.text->c_str());
        }
    });
    // Handled, whatever the kind: the engine's own dialog is never drawn.
    return TRUE;
}

gboolean authenticate(WebKitWebView* /*view*/, WebKitAuthenticationRequest* request,
                      gpointer /*data*/) {
    // The host has no credentials to give. Going on without any lets the
    // server's answer to the unauthenticated request load; cancelling would
    // fail the load instead.
    webkit_authentication_request_authenticate(request, nullptr);
    return TRUE;
}

} // namespace palvenor::gtk
