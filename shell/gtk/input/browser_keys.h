// SPDX-License-Identifier: MIT
#pragma once

#include "shell/recovery/page_recovery.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>

namespace palvenor::gtk {

enum class KeyTaken { not_taken, by_focus };

// Answers a key press after the focused widget (the page, or the find bar's
// text field) has had it; true when the handler answered it, which then goes
// no further.
using WindowKeyHandler = std::function<bool(const GdkEventKey* event, KeyTaken taken)>;

// The keys every browser window answers, for `view` and its find bar (see
// with_find_bar): reload (through `reload`), find, back and forward, as the
// core's window key table names them, once the page has left them unhandled
// (back and forward also when it took them). None of them zooms, and neither
// does Control with the scroll wheel: the page gets both as they are.
WindowKeyHandler browser_keys(WebKitWebView* view, std::function<void(CacheUse)> reload);

} // namespace palvenor::gtk
