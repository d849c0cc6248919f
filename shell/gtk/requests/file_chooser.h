// SPDX-License-Identifier: MIT
#pragma once

#include <webkit2/webkit2.h>

namespace palvenor::gtk {

// Answers the file inputs of the page in `view` with the system's file
// chooser, modal for the view's window: several files when the input allows
// several, the chosen files handed to the page on Open, none on any other
// answer. No title and no type filter are set. The engine does not say whether
// an input wants folders, so only files can be chosen.
// The view's "run-file-chooser" handler.
gboolean run_file_chooser(WebKitWebView* view, WebKitFileChooserRequest* request, gpointer data);

} // namespace palvenor::gtk
