// SPDX-License-Identifier: MIT
/* The start-up benchmark's baseline: one GTK window holding one WebKitGTK web
 * view that loads the given URL, with every setting at its default. With
 * "--sandbox" the web processes run in the engine's bubblewrap sandbox, as the
 * program's do, so that the sandbox's own cost can be told apart from the
 * program's. With "--menu-bar" a menu bar of one item sits above the view, as
 * the program's does, so that the view gets the program's size: without
 * compositing, how fast the engine scrolls depends on the view's height.
 * Closing the window ends the program with status 0. */

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <stdio.h>
#include <string.h>

static void quit_on_destroy(GtkWidget* window, gpointer data) {
    (void)window;
    (void)data;
    gtk_main_quit();
}

static GtkWidget* one_item_menu_bar(void) {
    GtkWidget* bar = gtk_menu_bar_new();
    GtkWidget* item = gtk_menu_item_new_with_label("File");
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), gtk_menu_new());
    gtk_menu_shell_append(GTK_MENU_SHELL(bar), item);
    return bar;
}

int main(int argc, char** argv) {
    gboolean sandbox = FALSE;
    gboolean menu_bar = FALSE;
    int first_free = 1;
    for (; first_free < argc - 1; first_free++) {
        if (strcmp(argv[first_free], "--sandbox") == 0) {
            sandbox = TRUE;
        } else if (strcmp(argv[first_free], "--menu-bar") == 0) {
            menu_bar = TRUE;
        } else {
            break;
        }
    }
    if (first_free != argc - 1) {
        fprintf(stderr, "usage: %s [--sandbox] [--menu-bar] URL\n", argv[0]);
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

    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_container_add(GTK_CONTAINER(window), box);
    if (menu_bar) {
        gtk_box_pack_start(GTK_BOX(box), one_item_menu_bar(), FALSE, FALSE, 0);
    }
    GtkWidget* view = webkit_web_view_new();
    gtk_box_pack_start(GTK_BOX(box), view, TRUE, TRUE, 0);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), url);

    gtk_widget_show_all(window);
    gtk_widget_grab_focus(view);
    gtk_main();
    return 0;
}
