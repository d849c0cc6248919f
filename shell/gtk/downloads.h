#pragma once

#include "shell/webview_hooks.h"

#include <webkit2/webkit2.h>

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
// hook is cancelled. An existing file is never replaced: one that appears at
// the destination while the download runs makes the download fail. Each
// download is announced on the desktop once it is saved or has failed (see
// download_notices.h). Main thread, once per context.
void save_downloads(WebKitWebContext* context);

// The hooks that decide the downloads `view` starts, for as long as it lives.
void set_download_hooks(WebKitWebView* view, DownloadHooks hooks);

} // namespace palvenor::gtk
