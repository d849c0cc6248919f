// SPDX-License-Identifier: MIT
#include "shell/gtk/input/find_bar.h"

#include "shell/gtk/gobject_ptr.h"
#include "shell/gtk/input/key_press.h"
#include "shell/guarded.h"
#include "shell/linux/find_matches.h"

#include <memory>
#include <string>

namespace palvenor::gtk {

namespace {

// Builds the find bar above a web view and keeps its text field, the view's find controller and
// the match count in step. Typing reaches search, which starts the highlighting and a separate
// count; the controller answers later by signals that fill the label. Keys in the field and calls
// from the window's key handler both step through matches by go_to_match. The FindBar object is
// shared by all handlers: it is tied to the box and found again from the view through this key.
constexpr const char* find_bar_key = "palvenor-find-bar";
// Search and count are given the same options, so the number shown is for the matches that get
// highlighted.
constexpr auto find_options =
    static_cast<guint32>(WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE | WEBKIT_FIND_OPTIONS_WRAP_AROUND);

void matches_counted(WebKitFindController* controller, guint count, gpointer find);
void nothing_found(WebKitFindController* controller, gpointer find);

// The bar's widgets and the view it searches. It lives as long as the box that
// holds bar and view, and keeps the view and its find controller alive until
// it has let go of them.
class FindBar {
public:
    // The view stores only a plain pointer back to this object, and the controller's signals carry
    // another; the destructor has to take back both.
    FindBar(WebKitWebView* view, GtkSearchBar* bar, GtkEntry* entry, GtkLabel* count)
        : bar(bar)
        , entry(entry)
        , count(count)
        , view_(retain(view))
        , controller_(retain(webkit_web_view_get_find_controller(view))) {
        g_object_set_data(G_OBJECT(view), find_bar_key, this);
        g_signal_connect(controller_.get(), "counted-matches", G_CALLBACK(matches_counted), this);
        g_signal_connect(controller_.get(), "failed-to-find-text", G_CALLBACK(nothing_found), this);
    }
    FindBar(const FindBar&) = delete;
    FindBar& operator=(const FindBar&) = delete;
    // View and controller may outlive the bar, so no signal or lookup may still lead here. The
    // retained references are released only after this body has run, which keeps both objects
    // valid for these calls.
    ~FindBar() {
        g_signal_handlers_disconnect_by_data(controller_.get(), this);
        g_object_set_data(G_OBJECT(view_.get()), find_bar_key, nullptr);
    }

    WebKitWebView* view() const { return view_.get(); }
    WebKitFindController* controller() const { return controller_.get(); }
    const char* text() const { return gtk_entry_get_text(entry); }

    // Plain pointers, not owned: the widgets belong to the box this object is tied to.
    GtkSearchBar* const bar;
    GtkEntry* const entry;
    GtkLabel* const count;
    // The text last searched for while the bar was open.
    std::string last_text;

private:
    GObjectPtr<WebKitWebView> view_;
    GObjectPtr<WebKitFindController> controller_;
};

// Null when the view was never given a bar or its bar is already gone; callers then do nothing.
FindBar* find_bar_of(WebKitWebView* view) {
    return static_cast<FindBar*>(g_object_get_data(G_OBJECT(view), find_bar_key));
}

void search(FindBar& find) {
    // The bar empties its text field as it closes; the text is kept for the
    // next time it opens.
    if (!gtk_search_bar_get_search_mode(find.bar)) {
        return;
    }
    const char* text = find.text();
    find.last_text = text;
    // An empty field ends the search, which removes the old highlight, and blanks the label
    // instead of showing a count of zero.
    if (*text == '\0') {
        webkit_find_controller_search_finish(find.controller());
        gtk_label_set_text(find.count, "");
        return;
    }
    webkit_find_controller_search(find.controller(), text, find_options, most_counted_matches);
    // The search call does not fill the label; this request does, through matches_counted once the
    // engine has counted.
    webkit_find_controller_count_matches(find.controller(), text, find_options,
                                         most_counted_matches);
}

void go_to_match(FindBar& find, FindDirection direction) {
    if (*find.text() == '\0') {
        return;
    }
    // Typed faster than the field reports its changes: search that text first.
    if (find.last_text != find.text()) {
        search(find);
        return;
    }
    if (direction == FindDirection::next) {
        webkit_find_controller_search_next(find.controller());
    } else {
        webkit_find_controller_search_previous(find.controller());
    }
}

void text_changed(GtkSearchEntry* /*entry*/, gpointer find) {
    guarded("search-changed", [&] { search(*static_cast<FindBar*>(find)); });
}

void matches_counted(WebKitFindController* /*controller*/, guint count, gpointer find) {
    guarded("counted-matches", [&] {
        gtk_label_set_text(static_cast<FindBar*>(find)->count, match_count_text(count).c_str());
    });
}

void nothing_found(WebKitFindController* /*controller*/, gpointer find) {
    guarded("failed-to-find-text", [&] {
        gtk_label_set_text(static_cast<FindBar*>(find)->count, match_count_text(0).c_str());
    });
}

gboolean entry_key_pressed(GtkWidget* /*entry*/, GdkEventKey* event, gpointer data) {
    gboolean handled = FALSE;
    guarded("find bar key", [&] {
        auto& find = *static_cast<FindBar*>(data);
        const auto action = find_bar_key_action(key_press_of(event));
        if (!action) {
            return;
        }
        // Set before the action runs, so the field does not also handle the key. A press with no
        // action returns FALSE and is typed or handled as usual.
        handled = TRUE;
        switch (*action) {
        case FindBarKeyAction::next:
            go_to_match(find, FindDirection::next);
            return;
        case FindBarKeyAction::previous:
            go_to_match(find, FindDirection::previous);
            return;
        case FindBarKeyAction::close:
            gtk_search_bar_set_search_mode(find.bar, FALSE);
            return;
        }
    });
    return handled;
}

// However the bar closes (Escape, its close button), the highlight goes and
// the page has the focus again.
void mode_changed(GObject* /*bar*/, GParamSpec* /*property*/, gpointer data) {
    guarded("notify::search-mode-enabled", [&] {
        auto& find = *static_cast<FindBar*>(data);
        // The property also notifies when the bar opens, and then nothing is to be cleared and the
        // focus must stay with the field.
        if (!gtk_search_bar_get_search_mode(find.bar)) {
            webkit_find_controller_search_finish(find.controller());
            gtk_widget_grab_focus(GTK_WIDGET(find.view()));
        }
    });
}

void close_clicked(GtkButton* /*button*/, gpointer find) {
    guarded("clicked",
            [&] { gtk_search_bar_set_search_mode(static_cast<FindBar*>(find)->bar, FALSE); });
}

// The bar's own close button: the search bar's built-in one has no name, so a
// screen reader could only call it "button".
GtkWidget* close_button() {
    auto* button = gtk_button_new_from_icon_name("window-close-symbolic", GTK_ICON_SIZE_MENU);
    gtk_button_set_relief(GTK_BUTTON(button), GTK_RELIEF_NONE);
    gtk_widget_set_tooltip_text(button, find_bar_close_label());
    atk_object_set_name(gtk_widget_get_accessible(button), find_bar_close_label());
    return button;
}

} // namespace

GtkWidget* with_find_bar(WebKitWebView* view) {
    auto* entry = gtk_search_entry_new();
    gtk_entry_set_width_chars(GTK_ENTRY(entry), 30);
    auto* count = gtk_label_new("");
    auto* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 12);
    gtk_box_pack_start(GTK_BOX(row), entry, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(row), count, FALSE, FALSE, 0);
    auto* close = close_button();
    gtk_box_pack_start(GTK_BOX(row), close, FALSE, FALSE, 0);
    auto* bar = gtk_search_bar_new();
    // Connecting the entry lets the search bar manage it although it sits inside a row; this is
    // also what empties it on closing.
    gtk_search_bar_connect_entry(GTK_SEARCH_BAR(bar), GTK_ENTRY(entry));
    gtk_container_add(GTK_CONTAINER(bar), row);

    auto* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_box_pack_start(GTK_BOX(box), bar, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), GTK_WIDGET(view), TRUE, TRUE, 0);

    // Box and FindBar end together, so the pointer given to the handlers below lasts as long as
    // the box that holds their widgets.
    auto* find = tie_to_object(box, std::make_unique<FindBar>(view, GTK_SEARCH_BAR(bar),
                                                              GTK_ENTRY(entry), GTK_LABEL(count)));
    g_signal_connect(entry, "search-changed", G_CALLBACK(text_changed), find);
    g_signal_connect(entry, "key-press-event", G_CALLBACK(entry_key_pressed), find);
    g_signal_connect(bar, "notify::search-mode-enabled", G_CALLBACK(mode_changed), find);
    g_signal_connect(close, "clicked", G_CALLBACK(close_clicked), find);
    return box;
}

void open_find_bar(WebKitWebView* view) {
    FindBar* find = find_bar_of(view);
    if (find == nullptr) {
        return;
    }
    if (!gtk_search_bar_get_search_mode(find->bar)) {
        // The mode has to be on before the text is restored, because search ignores changes while
        // the bar is closed.
        gtk_search_bar_set_search_mode(find->bar, TRUE);
        // Searched again as the text changes.
        gtk_entry_set_text(find->entry, find->last_text.c_str());
    }
    // Also runs when the bar is already open: asking again returns the focus to the field and
    // selects everything (-1 means up to the end), so typing replaces the old text.
    gtk_widget_grab_focus(GTK_WIDGET(find->entry));
    gtk_editable_select_region(GTK_EDITABLE(find->entry), 0, -1);
}

void find_again(WebKitWebView* view, FindDirection direction) {
    FindBar* find = find_bar_of(view);
    if (find == nullptr) {
        return;
    }
    // A closed bar is opened without stepping; text restored into it starts its own search through
    // text_changed.
    if (!gtk_search_bar_get_search_mode(find->bar)) {
        open_find_bar(view);
        return;
    }
    go_to_match(*find, direction);
}

} // namespace palvenor::gtk
