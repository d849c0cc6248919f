// SPDX-License-Identifier: MIT
#pragma once

#include "shell/web_view_hooks.h"

#import <WebKit/WebKit.h>

namespace palvenor::cocoa {

// The download delegate of one web view: each download is saved into the
// download folder ("Downloads" in the home folder) under a free name, without
// a question, as far as the download-start hook accepts it; without that hook
// it is cancelled. A name counts as taken while another download is being
// saved under it. WebKit writes into a private folder (see DownloadStaging),
// and the finished file is moved in without replacing anything: at the next
// free name when something appeared at its own meanwhile. The download-end
// hook hears of each end. Nil before macOS 11.3, which has no WKDownload.
NSObject* make_download_delegate(DownloadAcceptHook start, DownloadEndHook end);

// Makes `delegate` (from make_download_delegate) the delegate of `download`;
// with no delegate the download is cancelled.
void adopt_download(NSObject* delegate, WKDownload* download) API_AVAILABLE(macos(11.3));

} // namespace palvenor::cocoa
