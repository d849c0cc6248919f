// SPDX-License-Identifier: MIT
#pragma once

#include "shell/window/main_window_spec.h"

#import <WebKit/WebKit.h>

#include <string_view>

namespace palvenor::cocoa {

// The website data store chosen once for a new web view: non-persistent for
// private browsing, the store of the data-store identifier on macOS 14 and
// later, else the application's default persistent store.
WKWebsiteDataStore* website_data_store(const MainWindowSpec& window_spec);

// The preferences fixed for every web view (picture-in-picture allowed, media
// without a user action, Tab through links) and those of the settings:
// page scripts off, background throttling.
void set_preferences(WKWebViewConfiguration* configuration, const MainWindowSpec& window_spec);

// The view's own options: no back and forward swipes, the under-page
// background colour, hidden when not visible.
void set_view_options(WKWebView* view, const MainWindowSpec& window_spec);

// Adds a script that runs at the start of every top-frame document.
void add_top_frame_script(WKUserContentController* content, std::string_view source);

} // namespace palvenor::cocoa
