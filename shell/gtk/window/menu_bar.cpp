// SPDX-License-Identifier: MIT
#include "shell/gtk/window/menu_bar.h"

#include "shell/gtk/gobject_ptr.h"
#include "shell/gtk/web_view.h"
#include "shell/gtk/window/about_dialog.h"
#include "shell/guarded.h"

#include <memory>
#include <optional>
#include <set>
#include <variant>

namespace palvenor::gtk {

namespace {

// The window the menu acts on: the active one, else the application's most
// recently focused window.
GtkWindow* target_window(GtkApplication* app) {
    if (auto* active = gtk_application_get_active_window(app)) {
        return active;
    }
    // The list belongs to GTK and must not be freed here. It is null when the application has no
    // windows, and the callers then do nothing or go on without a parent.
    GList* windows = gtk_application_get_windows(app);
    return windows != nullptr ? GTK_WINDOW(windows->data) : nullptr;
}

// Runs a WebKit editing command on the target window's web view, so the engine applies it to
// whatever is focused or selected there. Without a window or a view it does nothing.
void edit(GtkApplication* app, const char* command) {
    GtkWindow* window = target_window(app);
    WebKitWebView* view = window != nullptr ? web_view_of(window) : nullptr;
    if (view != nullptr) {
        webkit_web_view_execute_editing_command(view, command);
    }
}

// The window function is a template argument, not a parameter, so the table in action_for can name
// it inside lambdas that capture nothing. Without a target window the action does nothing.
template <void (*Act)(GtkWindow*)>
void on_window(GtkApplication* app) {
    if (GtkWindow* window = target_window(app)) {
        Act(window);
    }
}

void toggle_maximized_state(GtkWindow* window) {
    if (gtk_window_is_maximized(window)) {
        gtk_window_unmaximize(window);
    } else {
        gtk_window_maximize(window);
    }
}

void toggle_fullscreen_state(GtkWindow* window) {
    // A window that is not realized yet has no GdkWindow; it counts as not full screen, so the
    // toggle then asks for full screen.
    GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
    const bool full_screen =
        surface != nullptr && (gdk_window_get_state(surface) & GDK_WINDOW_STATE_FULLSCREEN) != 0;
    if (full_screen) {
        gtk_window_unfullscreen(window);
    } else {
        gtk_window_fullscreen(window);
    }
}

// What asks the program to quit, as the platform hands it over.
using QuitRequest = std::function<void()>;

using Action = void (*)(GtkApplication* app, const MenuItem& item, const QuitRequest& quit);

// The name carries no "app." prefix. The function is a plain pointer, so the lambdas in action_for
// cannot capture; what they need arrives as arguments from BoundAction.
struct ActionSpec {
    const char* name;
    Action run;
};

// What each kind of item does here, and the name of its action.
std::optional<ActionSpec> action_for(MenuItemKind kind) {
    using enum MenuItemKind;
    switch (kind) {
    case about:
        return ActionSpec{
            "about", [](GtkApplication* app, const MenuItem& item, const QuitRequest&) {
                // An item without details still opens the dialog, with a default AboutDetails. The
                // parent may be null here, which show_about_dialog checks for.
                show_about_dialog(target_window(app), item.about.value_or(AboutDetails{}));
            }};
    case hide:
        // Does the same as minimize but under its own name, so the two items can have different
        // shortcuts.
        return ActionSpec{"hide", [](GtkApplication* app, const MenuItem&, const QuitRequest&) {
                              on_window<gtk_window_iconify>(app);
                          }};
    case quit:
        return ActionSpec{
            "quit", [](GtkApplication*, const MenuItem&, const QuitRequest& quit) { quit(); }};
    case close_window:
        return ActionSpec{"close-window",
                          [](GtkApplication* app, const MenuItem&, const QuitRequest&) {
                              // Closing this way goes through the window's delete-event, as the
                              // close button does, so a handler there can still keep the window
                              // open.
                              on_window<gtk_window_close>(app);
                          }};
    case undo:
        return ActionSpec{"undo", [](GtkApplication* app, const MenuItem&, const QuitRequest&) {
                              edit(app, WEBKIT_EDITING_COMMAND_UNDO);
                          }};
    case redo:
        return ActionSpec{"redo", [](GtkApplication* app, const MenuItem&, const QuitRequest&) {
                              edit(app, WEBKIT_EDITING_COMMAND_REDO);
                          }};
    case cut:
        return ActionSpec{"cut", [](GtkApplication* app, const MenuItem&, const QuitRequest&) {
                              edit(app, WEBKIT_EDITING_COMMAND_CUT);
                          }};
    case copy:
        return ActionSpec{"copy", [](GtkApplication* app, const MenuItem&, const QuitRequest&) {
                              edit(app, WEBKIT_EDITING_COMMAND_COPY);
                          }};
    case paste:
        return ActionSpec{"paste", [](GtkApplication* app, const MenuItem&, const QuitRequest&) {
                              edit(app, WEBKIT_EDITING_COMMAND_PASTE);
                          }};
    case select_all:
        return ActionSpec{"select-all",
                          [](GtkApplication* app, const MenuItem&, const QuitRequest&) {
                              edit(app, WEBKIT_EDITING_COMMAND_SELECT_ALL);
                          }};
    case minimize:
        return ActionSpec{"minimize", [](GtkApplication* app, const MenuItem&, const QuitRequest&) {
                              on_window<gtk_window_iconify>(app);
                          }};
    case zoom:
        return ActionSpec{"zoom", [](GtkApplication* app, const MenuItem&, const QuitRequest&) {
                              on_window<toggle_maximized_state>(app);
                          }};
    case toggle_full_screen:
        return ActionSpec{"toggle-full-screen",
                          [](GtkApplication* app, const MenuItem&, const QuitRequest&) {
                              on_window<toggle_fullscreen_state>(app);
                          }};
    case services:
    case hide_others:
        // No action for these kinds: add_item takes the empty result as a sign to leave the item
        // out.
        return std::nullopt;
    }
    return std::nullopt;
}

// The item an action was made for and what it does, kept with the action.
struct BoundAction {
    // The item and the quit callback are copies, so the action keeps working after the MenuBar
    // given to install_menu_bar is gone. The application is only pointed to.
    GtkApplication* app;
    MenuItem item;
    QuitRequest quit;
    Action run;
};

void activate(GSimpleAction* /*action*/, GVariant* /*parameter*/, gpointer data) {
    // The quit callback or a dialog's string handling may throw, and GLib's signal code cannot
    // carry an exception, so the call runs inside guarded.
    guarded("menu action", [&] {
        const auto* bound = static_cast<const BoundAction*>(data);
        bound->run(bound->app, bound->item, bound->quit);
    });
}

// GTK draws a submenu without entries as an empty box when it is opened (Help
// here, which the system fills on other platforms): such a submenu becomes a
// title without an action, which opens nothing when it is clicked.
void append_submenu(GMenu* menu, std::string_view title, GMenuModel* submenu) {
    if (g_menu_model_get_n_items(submenu) == 0) {
        g_menu_append(menu, shown_title(title).c_str(), nullptr);
    } else {
        g_menu_append_submenu(menu, shown_title(title).c_str(), submenu);
    }
}

// One renderer serves the whole menu bar, because made_ has to remember across submenus which
// actions are already registered.
class MenuRenderer {
public:
    MenuRenderer(GtkApplication* app, QuitRequest quit)
        : app_(app)
        , quit_(std::move(quit)) {}

    // Collects entries in a section and moves it into the menu at each separator; nested submenus
    // are rendered by recursion. The first error ends the rendering and is handed up unchanged.
    // Example: Undo, separator, separator, Copy gives two sections, since the second separator
    // finds an empty section and adds nothing.
    std::expected<GObjectPtr<GMenu>, std::string> render(const Submenu& submenu) {
        auto menu = adopt(g_menu_new());
        auto section = adopt(g_menu_new());
        const auto close_section = [&] {
            // Empty sections are dropped, so leading, trailing or doubled separators, or a group
            // whose items were all left out, add no stray section.
            if (g_menu_model_get_n_items(G_MENU_MODEL(section.get())) > 0) {
                g_menu_append_section(menu.get(), nullptr, G_MENU_MODEL(section.get()));
            }
            // The menu holds its own reference to the section just added, so replacing ours does
            // not remove it. Without a new section, later entries would land in the one already
            // added.
            section = adopt(g_menu_new());
        };
        for (const auto& entry : submenu.entries) {
            if (std::holds_alternative<MenuSeparator>(entry.value)) {
                close_section();
            } else if (const auto* nested = std::get_if<Submenu>(&entry.value)) {
                auto nested_menu = render(*nested);
                if (!nested_menu) {
                    return nested_menu;
                }
                append_submenu(section.get(), nested->title, G_MENU_MODEL(nested_menu->get()));
            } else if (auto added = add_item(section.get(), std::get<MenuItem>(entry.value));
                       !added) {
                return std::unexpected(added.error());
            }
        }
        // The last group has no separator after it and would be lost without this call.
        close_section();
        return menu;
    }

private:
    std::expected<void, std::string> add_item(GMenu* section, const MenuItem& item) {
        const auto known = action_for(item.kind);
        if (!known) {
            // Leaving out an unsupported item counts as success, so the rest of the menu is still
            // built.
            return {};
        }
        const std::string action_name = std::string("app.") + known->name;
        // Items of one kind share one action. The first one rendered settles its shortcut and its
        // About details; later ones only add another menu entry that points to it.
        if (!made_.contains(known->name)) {
            if (auto made = make_action(*known, item); !made) {
                return made;
            }
        }
        g_menu_append(section, shown_title(item.title).c_str(), action_name.c_str());
        return {};
    }

    std::expected<void, std::string> make_action(const ActionSpec& definition,
                                                 const MenuItem& item) {
        // The action is registered under its bare name, but menus and accelerators refer to it
        // through the application's group: "copy" is added to the application and addressed as
        // "app.copy".
        const std::string action_name = std::string("app.") + definition.name;
        if (item.shortcut) {
            const auto accelerator = gtk_accelerator(*item.shortcut);
            // The key stays 0 when gtk_accelerator gives no text, and GTK sets it to 0 when it
            // cannot parse the text, so the check below covers both cases. Past that check the
            // accelerator holds a value and may be dereferenced.
            guint key = 0;
            GdkModifierType modifiers{};
            if (accelerator) {
                gtk_accelerator_parse(accelerator->c_str(), &key, &modifiers);
            }
            if (key == 0) {
                return std::unexpected("the shortcut of \"" + shown_title(item.title) +
                                       "\" has no accelerator here");
            }
            const char* accelerators[] = {accelerator->c_str(), nullptr};
            gtk_application_set_accels_for_action(app_, action_name.c_str(), accelerators);
        }
        auto action = adopt(g_simple_action_new(definition.name, nullptr));
        // The bound data is tied to the action, so it is there whenever the signal fires and goes
        // away with the action.
        auto* bound = tie_to_object(action.get(), std::make_unique<BoundAction>(BoundAction{
                                                      app_, item, quit_, definition.run}));
        g_signal_connect(action.get(), "activate", G_CALLBACK(activate), bound);
        // The application takes its own reference, so the action outlives the local pointer.
        g_action_map_add_action(G_ACTION_MAP(app_), G_ACTION(action.get()));
        // Recorded only after registration, so a failed shortcut never marks the action as made.
        made_.insert(definition.name);
        return {};
    }

    GtkApplication* app_;
    QuitRequest quit_;
    std::set<std::string, std::less<>> made_;
};

} // namespace

std::expected<void, std::string> install_menu_bar(GtkApplication* app, const MenuBar& menu,
                                                  std::function<void()> quit) {
    MenuRenderer renderer(app, std::move(quit));
    auto bar = adopt(g_menu_new());
    for (const auto& submenu : menu) {
        auto rendered = renderer.render(submenu);
        if (!rendered) {
            // Returning here leaves the application's current menu bar as it was, though actions
            // made for earlier items stay registered.
            return std::unexpected(rendered.error());
        }
        // Top-level submenus follow the same rule as nested ones: without entries they become
        // plain titles.
        append_submenu(bar.get(), submenu.title, G_MENU_MODEL(rendered->get()));
    }
    gtk_application_set_menubar(app, G_MENU_MODEL(bar.get()));
    return {};
}

} // namespace palvenor::gtk
