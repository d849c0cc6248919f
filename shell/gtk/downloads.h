// SPDX-License-Identifier: MIT
#pragma once

#include "shell/web_view_hooks.h"

#include <webkit2/webkit2.h>

#include <string>

namespace palvenor::gtk {

// The hooks that decide the downloads of one web view.
struct DownloadHooks {
    DownloadAcceptHook start;
    DownloadEndHook end;
};

// Saves every download that a web view of `context` starts, a download link's
// as well as a response's that the view cannot show: into the download folder
// under a free name, without a question, as far as the view's download-start
// hook (see set_download_hooks) accepts it. A download of a view without that
// hook is cancelled. The engine writes into a private folder (see
// DownloadStaging), so nothing in the download folder is ever written through
// or replaced: a name taken while the download runs gives the next free one.
// Nothing is shown while a download runs, nor when it ends. Main thread, once
// per context.
void save_downloads(WebKitWebContext* context);

// The hooks that decide the downloads `view` starts, for as long as it lives.
void set_download_hooks(WebKitWebView* view, DownloadHooks hooks);

// The next download of `url` that `view` starts is saved under `name` (made a
// plain file name) instead of the engine's suggestion; an empty name keeps
// the suggestion. For a link's download attribute.
void name_next_download(WebKitWebView* view, std::string url, std::string name);

} // namespace palvenor::gtk
