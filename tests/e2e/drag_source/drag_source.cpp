// SPDX-License-Identifier: MIT
// A small window at the top-left corner of the screen that offers a drag:
//
//   palvenor-drag-source files PATH...   the files, as "text/uri-list"
//   palvenor-drag-source text TEXT       a text, as "text/plain" only
//
// A drag started on it (with xdotool, say) carries that. It prints "ready"
// once shown and, for each drag, "accepted" when the drop was taken or
// "refused" when it was not, then "ended".

#include <gtk/gtk.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

enum class Offer { files, text };

struct Source {
    Offer offer = Offer::files;
    std::vector<std::string> items;
    // Whether the drag now running was refused.
    bool refused = false;
};

struct GFree {
    void operator()(gpointer memory) const { g_free(memory); }
};

void say(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

void give_data(GtkWidget* /*widget*/, GdkDragContext* /*context*/, GtkSelectionData* selection,
               guint /*info*/, guint /*time*/, gpointer data) {
    const auto& source = *static_cast<const Source*>(data);
    if (source.offer == Offer::text) {
        gtk_selection_data_set_text(selection, source.items.front().c_str(), -1);
        return;
    }
    std::vector<std::unique_ptr<gchar, GFree>> uris;
    std::vector<gchar*> list;
    for (const auto& path : source.items) {
        uris.emplace_back(g_filename_to_uri(path.c_str(), nullptr, nullptr));
        list.push_back(uris.back().get());
    }
    list.push_back(nullptr);
    gtk_selection_data_set_uris(selection, list.data());
}

void drag_began(GtkWidget* /*widget*/, GdkDragContext* /*context*/, gpointer data) {
    static_cast<Source*>(data)->refused = false;
}

gboolean drag_failed(GtkWidget* /*widget*/, GdkDragContext* /*context*/, GtkDragResult /*result*/,
                     gpointer data) {
    static_cast<Source*>(data)->refused = true;
    say("refused");
    // No animation of the icon flying back: the drag ends at once.
    return TRUE;
}

void drag_ended(GtkWidget* /*widget*/, GdkDragContext* context, gpointer data) {
    // GTK reports a success for some refused drags too.
    if (!static_cast<Source*>(data)->refused && gdk_drag_drop_succeeded(context)) {
        say("accepted");
    }
    say("ended");
}

gboolean shown(GtkWidget* /*window*/, GdkEvent* /*event*/, gpointer /*data*/) {
    say("ready");
    return FALSE;
}

} // namespace

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    if (argc < 3 || (std::strcmp(argv[1], "files") != 0 && std::strcmp(argv[1], "text") != 0)) {
        std::fprintf(stderr, "usage: %s files PATH... | text TEXT\n", argv[0]);
        return 2;
    }
    Source source;
    source.offer = std::strcmp(argv[1], "text") == 0 ? Offer::text : Offer::files;
    source.items.assign(argv + 2, argv + argc);

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "drag source");
    gtk_window_set_default_size(GTK_WINDOW(window), 200, 150);
    gtk_window_move(GTK_WINDOW(window), 0, 0);
    GtkWidget* area = gtk_event_box_new();
    gtk_container_add(GTK_CONTAINER(window), area);

    GtkTargetList* targets = gtk_target_list_new(nullptr, 0);
    if (source.offer == Offer::text) {
        gtk_target_list_add(targets, gdk_atom_intern_static_string("text/plain"), 0, 0);
    } else {
        gtk_target_list_add_uri_targets(targets, 0);
    }
    gtk_drag_source_set(area, GDK_BUTTON1_MASK, nullptr, 0,
                        static_cast<GdkDragAction>(GDK_ACTION_COPY | GDK_ACTION_MOVE));
    gtk_drag_source_set_target_list(area, targets);
    gtk_target_list_unref(targets);

    g_signal_connect(area, "drag-data-get", G_CALLBACK(give_data), &source);
    g_signal_connect(area, "drag-begin", G_CALLBACK(drag_began), &source);
    g_signal_connect(area, "drag-failed", G_CALLBACK(drag_failed), &source);
    g_signal_connect(area, "drag-end", G_CALLBACK(drag_ended), &source);
    g_signal_connect(window, "map-event", G_CALLBACK(shown), nullptr);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
