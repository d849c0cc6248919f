// SPDX-License-Identifier: MIT
#include "shell/gtk/window/about_dialog.h"

namespace palvenor::gtk {

// Builds a GTK about dialog from the given details, attaches it to the parent when there is one,
// and shows it without waiting; its response signal destroys it.
void show_about_dialog(GtkWindow* parent, const AboutDetails& details) {
    auto* dialog = GTK_ABOUT_DIALOG(gtk_about_dialog_new());
    gtk_about_dialog_set_program_name(dialog, details.name.c_str());
    gtk_about_dialog_set_version(dialog, details.version.c_str());
    if (details.copyright) {
        gtk_about_dialog_set_copyright(dialog, details.copyright->c_str());
    }
    if (details.authors) {
        // GTK reads a null-terminated array, so the whole authors text becomes a single entry.
        const char* authors[] = {details.authors->c_str(), nullptr};
        gtk_about_dialog_set_authors(dialog, authors);
    }
    if (parent != nullptr) {
        gtk_window_set_transient_for(GTK_WINDOW(dialog), parent);
        gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
    }
    g_signal_connect(dialog, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
    gtk_window_present(GTK_WINDOW(dialog));
}

} // namespace palvenor::gtk
