// SPDX-License-Identifier: MIT
#include "shell/gtk/input/keys_without_page.h"

namespace palvenor::gtk {

KeysWithoutPage::KeysWithoutPage(WebKitWebView* view)
    : view_(view) {}

KeysWithoutPage::~KeysWithoutPage() {
    // Whatever the view's wiring connected with this as its data.
    g_signal_handlers_disconnect_by_data(view_, this);
}

gboolean KeysWithoutPage::key_pressed(GtkWidget* view, GdkEventKey* /*event*/, gpointer keys) {
    if (static_cast<KeysWithoutPage*>(keys)->page_process_gone_) {
        // Before the engine's own handler, which would take the key.
        g_signal_stop_emission_by_name(view, "key-press-event");
    }
    return FALSE;
}

} // namespace palvenor::gtk
