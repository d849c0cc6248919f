// SPDX-License-Identifier: MIT
#include "shell/gtk/input/browser_keys.h"

#include "shell/gtk/input/find_bar.h"
#include "shell/gtk/input/key_press.h"
#include "shell/linux/window_keys.h"

namespace palvenor::gtk {

namespace {

// Maps window-wide key presses to browser actions. The handler made by browser_keys turns the GDK
// event into a KeyPress, looks it up in the window key table and passes a match to act, which
// drives the reload callback, the view's find bar or its history. The view is captured as a plain
// pointer and not kept alive by it.
void act(WindowKeyAction action, WebKitWebView* view,
         const std::function<void(CacheUse)>& reload_page) {
    using enum WindowKeyAction;
    switch (action) {
    case reload:
        reload_page(CacheUse::use);
        return;
    case reload_bypassing_cache:
        reload_page(CacheUse::bypass);
        return;
    case find:
        open_find_bar(view);
        return;
    case find_next:
        find_again(view, FindDirection::next);
        return;
    case find_previous:
        find_again(view, FindDirection::previous);
        return;
    case back:
        webkit_web_view_go_back(view);
        return;
    case forward:
        webkit_web_view_go_forward(view);
        return;
    }
}

} // namespace

WindowKeyHandler browser_keys(WebKitWebView* view, std::function<void(CacheUse)> reload) {
    // The handler lives with the window, which holds the view.
    return [view, reload = std::move(reload)](const GdkEventKey* event, KeyTaken taken) {
        const auto action = window_key_action(key_press_of(event));
        // False lets the press go on, either because the table has no action for it or because the
        // focused widget already used it.
        if (!action || (taken == KeyTaken::by_focus && !answered_even_when_taken(*action))) {
            return false;
        }
        act(*action, view, reload);
        return true;
    };
}

} // namespace palvenor::gtk
