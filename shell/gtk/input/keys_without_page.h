// SPDX-License-Identifier: MIT
#pragma once

#include <webkit2/webkit2.h>

namespace palvenor::gtk {

// Without a page process the view would swallow every key: no page can
// handle it. From a crash of the view's page process until the next load
// starts a new one, the view leaves every key unhandled, so that the window
// answers it as one the page left: its own keys (F5 and Control-R load the
// page again) and the menu's (Quit among them). The view's host tells it both.
class KeysWithoutPage {
public:
    explicit KeysWithoutPage(WebKitWebView* view);
    KeysWithoutPage(const KeysWithoutPage&) = delete;
    KeysWithoutPage& operator=(const KeysWithoutPage&) = delete;
    ~KeysWithoutPage();

    void page_process_ended() { page_process_gone_ = true; }
    // A load starts a new page process if the last one is gone.
    void load_started() { page_process_gone_ = false; }

    // The view's "key-press-event" handler, with this as its data; it is
    // disconnected when this goes.
    static gboolean key_pressed(GtkWidget* view, GdkEventKey* event, gpointer keys);

private:
    WebKitWebView* view_;
    bool page_process_gone_ = false;
};

} // namespace palvenor::gtk
