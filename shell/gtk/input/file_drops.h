// SPDX-License-Identifier: MIT
#pragma once

#include "shell/web_view_hooks.h"

#include <webkit2/webkit2.h>

namespace palvenor::gtk {

// Hands every drag over `view` to `hook` before the engine sees it, as drag
// events: enter with the dragged file paths and the pointer position, over
// with the position, drop with the paths and the position, leave. What the
// hook consumes (answers true for) never reaches the engine, so the page sees
// nothing of it, and a consumed drop is accepted as a copy. What it leaves
// goes on to the engine's own handling.
void take_drags(WebKitWebView* view, DropHook hook);

} // namespace palvenor::gtk
