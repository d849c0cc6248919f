// SPDX-License-Identifier: MIT
#pragma once

#include "bridge/extension.h"
#include "shell/input/drag_events.h"
#include "shell/navigation/navigation_chain.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace palvenor {

// Told of a page's request for a new window (window.open, a link to a new
// window). The shell never hands a page a window of its own: the page's
// request always gets none, whatever the hook does.
using NewWindowHook = std::function<void(std::string_view target_url)>;
// Given the source URL and the proposed destination path: the path to save
// to (the proposed one or another), or nothing to refuse the download.
using DownloadAcceptHook =
    std::function<std::optional<std::string>(std::string_view source_url, std::string path)>;
using PageLoadHook = std::function<void(PageLoadEvent event, std::string_view url)>;
using TitleChangeHook = std::function<void(std::string_view title)>;
// True when the drag was consumed and the page must not see it.
using DropHook = std::function<bool(const DragEvent& event)>;

// The hooks a web view owns for its lifetime; an empty function is an absent hook.
struct WebViewHooks {
    NavigationHook navigation;
    NewWindowHook new_window;
    DownloadAcceptHook download_start;
    PageLoadHook page_load;
    TitleChangeHook title_change;
    DropHook drop;
};

} // namespace palvenor
