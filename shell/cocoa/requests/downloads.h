// SPDX-License-Identifier: MIT
#pragma once

#include "shell/downloads/page_download_limit.h"
#include "shell/web_view_hooks.h"

#import <WebKit/WebKit.h>

namespace palvenor::cocoa {

// Saves `download` through one core RunningDownload: into the download folder
// ("Downloads" in the home folder) under a free name, without a question, as
// far as the download-start hook `start` accepts it; without that hook it is
// cancelled. Each download keeps its own delegate alive until WebKit reports
// its end (WKDownload holds its delegate weakly), so a window closed meanwhile
// does not take it away while WebKit still writes.
void adopt_download(WKDownload* download, DownloadAcceptHook start, DownloadInitiator initiator)
    API_AVAILABLE(macos(11.3));

// The program starts: what earlier runs left in the download folder goes.
void clear_leftover_downloads();

// The program quits: every running download stops and its private folder goes.
void abandon_downloads();

} // namespace palvenor::cocoa
