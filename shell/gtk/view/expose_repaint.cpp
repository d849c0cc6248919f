// SPDX-License-Identifier: MIT
#include "shell/gtk/view/expose_repaint.h"

#include <gdk/gdkx.h>

namespace palvenor::gtk {

namespace {

GdkFilterReturn repaint_exposed_page(GdkXEvent* native, GdkEvent* /*event*/, gpointer page) {
    const auto* event = static_cast<const XEvent*>(native);
    // The last expose of a series: the region is whole by then.
    if (event->type == Expose && event->xexpose.count == 0) {
        gtk_widget_queue_draw(GTK_WIDGET(page));
    }
    return GDK_FILTER_CONTINUE;
}

void watch_exposes(GtkWidget* window, gpointer page) {
    GdkWindow* surface = gtk_widget_get_window(window);
    if (GDK_IS_X11_WINDOW(surface)) {
        // The filter ends with the surface, which the window destroys before the page.
        gdk_window_add_filter(surface, repaint_exposed_page, page);
    }
}

} // namespace

void repaint_page_on_expose(GtkWindow* window, GtkWidget* page) {
    g_signal_connect_after(window, "realize", G_CALLBACK(watch_exposes), page);
}

} // namespace palvenor::gtk
