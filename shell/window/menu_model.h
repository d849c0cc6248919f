// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace palvenor {

// A keyboard shortcut as the macOS menu writes it: modifiers plus one key
// (a lower-case letter).
struct Shortcut {
    bool command = false;
    bool option = false;
    bool control = false;
    bool shift = false;
    char key = '\0';

    bool operator==(const Shortcut&) const = default;
};

// The standard items of the default menu. The kind fixes the item's stored
// title, shortcut and action.
enum class MenuItemKind {
    about,
    services,
    hide,
    hide_others,
    quit,
    close_window,
    undo,
    redo,
    cut,
    copy,
    paste,
    select_all,
    minimize,
    zoom,
    toggle_full_screen,
};

// What the About item shows: name and version; copyright and authors only
// when configured (they are not).
struct AboutDetails {
    std::string name;
    std::string version;
    std::optional<std::string> copyright = std::nullopt;
    std::optional<std::string> authors = std::nullopt;

    bool operator==(const AboutDetails&) const = default;
};

struct MenuItem {
    MenuItemKind kind;
    // May mark an access key with "&"; see shown_title().
    std::string title;
    std::optional<Shortcut> shortcut;
    // The system action message the item sends on macOS ("copy:", "terminate:"),
    // empty for About (which opens the About panel) and Services (a submenu the
    // system fills).
    std::string_view action;
    // Present on the About item only.
    std::optional<AboutDetails> about;

    bool operator==(const MenuItem&) const = default;
};

struct MenuSeparator {
    bool operator==(const MenuSeparator&) const = default;
};

struct MenuEntry;

struct Submenu {
    std::string title;
    bool enabled = true;
    // Marks the submenus handed to the system as its window and help menus.
    std::optional<std::string> identifier = std::nullopt;
    std::vector<MenuEntry> entries;
};

// One line of a submenu: a standard item, a separator or a nested submenu.
struct MenuEntry {
    std::variant<MenuItem, MenuSeparator, Submenu> value;
};

using MenuBar = std::vector<Submenu>;

inline constexpr std::string_view window_menu_identifier = "org.palvenor.menu.window";
inline constexpr std::string_view help_menu_identifier = "org.palvenor.menu.help";

// The standard item of `kind`; `app_name` completes the titles of About, Hide
// and Quit, `app_version` goes into the About details.
MenuItem standard_item(MenuItemKind kind, std::string_view app_name, std::string_view app_version);

// The default menu bar: the application menu titled `app_name`, then File,
// Edit, View, Window and Help.
MenuBar default_menu(std::string_view app_name, std::string_view app_version = {});

// The title as shown: every single "&" removed, "&&" shown as one "&".
std::string shown_title(std::string_view stored);

// The shortcut as a GTK accelerator: Command → <Primary>, Option → <Alt>,
// Control → <Super>, Shift → <Shift>; Control-Command-F (full screen) becomes
// "F11". Absent when the key cannot be written as an accelerator.
std::optional<std::string> gtk_accelerator(const Shortcut& shortcut);

// Whether the Linux menu shows items of `kind`; Services and Hide Others
// have no Linux counterpart and stay in the model only.
bool rendered_on_linux(MenuItemKind kind);

} // namespace palvenor
