// SPDX-License-Identifier: MIT
#include "shell/gtk/view/print.h"

#include "shell/gtk/gobject_ptr.h"

#include <gtk/gtk.h>

namespace palvenor::gtk {

namespace {

void printing_finished(WebKitPrintOperation* operation, gpointer /*data*/) {
    // The reference that kept the operation alive while the pages went out.
    const auto released = adopt(operation);
    g_signal_handlers_disconnect_by_func(operation, reinterpret_cast<gpointer>(printing_finished),
                                         nullptr);
}

} // namespace

gboolean print_requested(WebKitWebView* /*view*/, WebKitPrintOperation* /*operation*/,
                         gpointer /*data*/) {
    // Handled: the engine shows no dialog of its own.
    return TRUE;
}

void print_page(WebKitWebView* view) {
    auto setup = adopt(gtk_page_setup_new());
    gtk_page_setup_set_top_margin(setup.get(), 0, GTK_UNIT_POINTS);
    gtk_page_setup_set_right_margin(setup.get(), 0, GTK_UNIT_POINTS);
    gtk_page_setup_set_bottom_margin(setup.get(), 0, GTK_UNIT_POINTS);
    gtk_page_setup_set_left_margin(setup.get(), 0, GTK_UNIT_POINTS);

    auto operation = adopt(webkit_print_operation_new(view));
    webkit_print_operation_set_page_setup(operation.get(), setup.get());
    GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
    g_signal_connect(operation.get(), "finished", G_CALLBACK(printing_finished), nullptr);
    const auto response = webkit_print_operation_run_dialog(
        operation.get(), GTK_IS_WINDOW(toplevel) ? GTK_WINDOW(toplevel) : nullptr);
    if (response == WEBKIT_PRINT_OPERATION_RESPONSE_PRINT) {
        // Printing goes on after the dialog; "finished" comes once it is done
        // (after "failed" too) and lets go of the operation.
        (void)operation.release();
    } else {
        g_signal_handlers_disconnect_by_func(
            operation.get(), reinterpret_cast<gpointer>(printing_finished), nullptr);
    }
}

} // namespace palvenor::gtk
