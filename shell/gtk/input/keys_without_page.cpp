// SPDX-License-Identifier: MIT
#include "shell/gtk/input/keys_without_page.h"

#include "shell/guarded.h"

namespace palvenor::gtk {

KeysWithoutPage::KeysWithoutPage(WebKitWebView* view)
    : view_(view) {
    g_signal_connect(view, "key-press-event", G_CALLBACK(key_pressed), this);
}

KeysWithoutPage::~KeysWithoutPage() {
    g_signal_handlers_disconnect_by_data(view_, this);
}

gboolean KeysWithoutPage::key_pressed(GtkWidget* view, GdkEventKey* event, gpointer keys) {
    if (!static_cast<KeysWithoutPage*>(keys)->page_process_gone_) {
        return FALSE;
    }
    guarded("key-press-event", [&] {
        GtkWidget* window = gtk_widget_get_toplevel(view);
        if (GTK_IS_WINDOW(window)) {
            gtk_window_activate_key(GTK_WINDOW(window), event);
        }
    });
    return TRUE;
}

} // namespace palvenor::gtk
