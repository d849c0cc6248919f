// SPDX-License-Identifier: MIT
#pragma once

#include <webkit2/webkit2.h>

namespace palvenor::gtk {

// Answers the questions that the engine would otherwise put to the user over
// the page in `view`, each at once and with nothing drawn: alert(),
// confirm(), prompt() and the leave-page check get the fixed answers of
// answer_script_dialog, and a login that a server or a proxy asks of any
// frame goes on without credentials, so that the frame shows the server's own
// answer (its 401 page).
// The view's "script-dialog" and "authenticate" handlers.
gboolean script_dialog(WebKitWebView* view, WebKitScriptDialog* dialog, gpointer data);
gboolean authenticate(WebKitWebView* view, WebKitAuthenticationRequest* request, gpointer data);

} // namespace palvenor::gtk
