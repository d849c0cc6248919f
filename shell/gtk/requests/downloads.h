// SPDX-License-Identifier: MIT
#pragma once

#include <webkit2/webkit2.h>

namespace palvenor::gtk {

// Saves every download that a web view of `context` starts, a download link's
// as well as a response's that the view cannot show, through one core
// RunningDownload each: into the download folder under a free name, without
// a question, as far as the view's download-start hook accepts it. Nothing is
// shown while a download runs, nor when it ends. The first call also clears
// what earlier runs left in the download folder. Main thread, once per context.
void save_downloads(WebKitWebContext* context);

// The program quits: every running download stops, and its private folder
// goes once the engine has stopped writing into it (or after a short wait).
void abandon_downloads();

} // namespace palvenor::gtk
