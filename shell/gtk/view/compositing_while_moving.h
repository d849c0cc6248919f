// SPDX-License-Identifier: MIT
#pragma once

#include "shell/linux/moving_compositing.h"

#include <webkit2/webkit2.h>

namespace palvenor::gtk {

// Switches the hardware-acceleration policy of `view` between never and
// always as MovingCompositing decides, told by the view's wheel and touchpad
// scrolls, its keys that type, the end of its first load and the page's own
// scrolls, which a script in `world` of `content` posts to the host. Make it
// before the view loads its first page: the view starts painting without
// compositing. The view's host connects the handlers below with this object
// as their data; the object disconnects them when it goes. Main thread.
class CompositingWhileMoving {
public:
    CompositingWhileMoving(WebKitWebView* view, WebKitUserContentManager* content,
                           const char* world);
    CompositingWhileMoving(const CompositingWhileMoving&) = delete;
    CompositingWhileMoving& operator=(const CompositingWhileMoving&) = delete;
    ~CompositingWhileMoving();

    // The content manager's signal that carries the page's own scrolls.
    static constexpr const char* movement_signal = "script-message-received::movement";
    // The view's "scroll-event", "key-press-event" and "load-changed", and
    // movement_signal of its content manager.
    static gboolean wheel_turned(GtkWidget* view, GdkEvent* event, gpointer self);
    static gboolean key_pressed(GtkWidget* view, GdkEventKey* event, gpointer self);
    static void load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
    static void page_scrolled(WebKitUserContentManager* content, WebKitJavascriptResult* result,
                              gpointer self);

private:
    static gboolean check_stillness(gpointer self);
    static gboolean warm_up(gpointer self);

    void apply(CompositingSwitch change);
    void schedule_check();

    WebKitWebView* view_;
    WebKitUserContentManager* content_;
    MovingCompositing decision_;
    guint check_source_ = 0;
    guint warm_up_source_ = 0;
    bool first_load_finished_ = false;
};

} // namespace palvenor::gtk
