// SPDX-License-Identifier: MIT
#include "shell/gtk/browser_keys.h"

#include "shell/gtk/find_bar.h"
#include "shell/gtk/gobject_ptr.h"
#include "shell/gtk/key_press.h"
#include "shell/guarded.h"
#include "shell/input/page_zoom.h"
#include "shell/linux/window_keys.h"

#include <memory>

namespace palvenor::gtk {

namespace {

// Gives a WebKitGTK view its browser shortcuts and Ctrl+wheel zoom. browser_keys() connects the
// scroll handler and returns a closure that turns a key press into an action and runs it through
// act(). Wheel and zoom keys both end in zoom_by_steps(), which starts from the view's current
// level, so each continues where the other stopped. The closure holds a plain pointer to the view
// and must not be called after the view is gone.
void zoom_by_steps(WebKitWebView* view, int steps) {
    double level = webkit_web_view_get_zoom_level(view);
    // At most one of the two loops runs: 2 goes up two levels, -1 goes down one, and 0 sets the
    // current level again.
    for (; steps > 0; --steps) {
        level = zoom_level_above(level);
    }
    for (; steps < 0; ++steps) {
        level = zoom_level_below(level);
    }
    webkit_web_view_set_zoom_level(view, level);
}

gboolean scrolled(GtkWidget* widget, GdkEventScroll* event, gpointer zoom) {
    gboolean handled = FALSE;
    guarded("scroll-event", [&] {
        if ((event->state & GDK_CONTROL_MASK) == 0) {
            return;
        }
        // Set before the direction is looked at, so a sideways scroll with Ctrl held is swallowed
        // too, without zooming.
        handled = TRUE;
        double delta_y = 0;
        // Wheel clicks carry only a direction, so they become -1 or 1, matching the sign of a
        // smooth scroll's delta_y, which is negative upwards.
        switch (event->direction) {
        case GDK_SCROLL_UP:
            delta_y = -1;
            break;
        case GDK_SCROLL_DOWN:
            delta_y = 1;
            break;
        case GDK_SCROLL_SMOOTH:
            delta_y = event->delta_y;
            break;
        default:
            return;
        }
        zoom_by_steps(WEBKIT_WEB_VIEW(widget), static_cast<ScrollZoom*>(zoom)->steps_for(delta_y));
    });
    return handled;
}

void act(WindowKeyAction action, WebKitWebView* view,
         const std::function<void(CacheUse)>& reload_page) {
    using enum WindowKeyAction;
    // There is no default case, so -Wswitch can point out a new action that has no case here.
    switch (action) {
    case reload:
        reload_page(CacheUse::use);
        return;
    case reload_bypassing_cache:
        reload_page(CacheUse::bypass);
        return;
    case zoom_in:
        zoom_by_steps(view, 1);
        return;
    case zoom_out:
        zoom_by_steps(view, -1);
        return;
    case zoom_reset:
        webkit_web_view_set_zoom_level(view, 1.0);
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
    // Before the engine's own handling, which would scroll the page.
    auto* zoom = tie_to_object(view, std::make_unique<ScrollZoom>());
    g_signal_connect(view, "scroll-event", G_CALLBACK(scrolled), zoom);
    // The handler lives with the window, which holds the view.
    return [view, reload = std::move(reload)](const GdkEventKey* event, KeyTaken taken) {
        const auto action = window_key_action(key_press_of(event));
        // False leaves the key to others: it is no shortcut, or the focused element took it and
        // the action does not override that. A handled key gives true even when the action had no
        // effect, such as going back with no history.
        if (!action || (taken == KeyTaken::by_focus && !answered_even_when_taken(*action))) {
            return false;
        }
        act(*action, view, reload);
        return true;
    };
}

} // namespace palvenor::gtk
