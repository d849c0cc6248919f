// SPDX-License-Identifier: MIT
/* The start-up benchmark's baseline: one GTK window holding one WebKitGTK web
 * view that loads the given URL, with every setting at its default. With
 * "--sandbox" the web processes run in the engine's bubblewrap sandbox, as the
 * program's do, so that the sandbox's own cost can be told apart from the
 * program's. Closing the window ends the program with status 0. */

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <stdio.h>
#include <string.h>

static void quit_on_destroy(GtkWidget* window, gpointer data) {
    (void)window;
    (void)data;
    gtk_main_quit();
}

int main(int argc, char** argv) {
    const gboolean sandbox = argc == 3 && strcmp(argv[1], "--sandbox") == 0;
    if (argc != 2 && !sandbox) {
        fprintf(stderr, "usage: %s [--sandbox] URL\n", argv[0]);
        return 2;
    }
    const char* url = argv[argc - 1];
    gtk_init(&argc, &argv);

    if (sandbox) {
        webkit_web_context_set_sandbox_enabled(webkit_web_context_get_default(), TRUE);
    }
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "Bare web view");
    gtk_window_set_default_size(GTK_WINDOW(window), 1100, 780);
    gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
    g_signal_connect(window, "destroy", G_CALLBACK(quit_on_destroy), NULL);

    GtkWidget* view = webkit_web_view_new();
    gtk_container_add(GTK_CONTAINER(window), view);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), url);

    gtk_widget_show_all(window);
    gtk_widget_grab_focus(view);
    gtk_main();
    return 0;
}
