// SPDX-License-Identifier: MIT
#include "shell/window/menu_model.h"

#include <cctype>
#include <utility>

namespace palvenor {

namespace {

// Builds the default menu bar as plain data and converts its stored titles and shortcuts for
// display. default_menu composes submenus from standard_item, which alone fixes each item's title,
// shortcut and action string. Titles are stored with & markers, which shown_title resolves;
// shortcuts are modifier flags plus a key, which gtk_accelerator turns into GTK's text form.
// Nothing is kept between calls.
constexpr Shortcut command(char key) {
    return {.command = true, .key = key};
}

MenuEntry item(MenuItemKind kind, std::string_view app_name, std::string_view app_version) {
    return {standard_item(kind, app_name, app_version)};
}

MenuEntry separator() {
    return {MenuSeparator{}};
}

} // namespace

MenuItem standard_item(MenuItemKind kind, std::string_view app_name, std::string_view app_version) {
    const std::string name(app_name);
    using enum MenuItemKind;
    switch (kind) {
    case about:
        return {kind, "About " + name, std::nullopt, "",
                AboutDetails{.name = name, .version = std::string(app_version)}};
    case services:
        return {kind, "Services", std::nullopt, "", std::nullopt};
    case hide:
        return {kind, "Hide " + name, command('h'), "hide:", std::nullopt};
    case hide_others:
        return {kind, "Hide Others", Shortcut{.command = true, .option = true, .key = 'h'},
                "hideOtherApplications:", std::nullopt};
    case quit:
        return {kind, "Quit " + name, command('q'), "terminate:", std::nullopt};
    case close_window:
        return {kind, "C&lose Window", command('w'), "performClose:", std::nullopt};
    case undo:
        return {kind, "Undo", command('z'), "undo:", std::nullopt};
    case redo:
        // The key stays lower case and Shift is a flag of its own, so redo differs from undo's
        // shortcut only by that flag.
        return {kind, "Redo", Shortcut{.command = true, .shift = true, .key = 'z'},
                "redo:", std::nullopt};
    case cut:
        return {kind, "Cu&t", command('x'), "cut:", std::nullopt};
    case copy:
        return {kind, "&Copy", command('c'), "copy:", std::nullopt};
    case paste:
        return {kind, "&Paste", command('v'), "paste:", std::nullopt};
    case select_all:
        return {kind, "Select &All", command('a'), "selectAll:", std::nullopt};
    case minimize:
        return {kind, "&Minimize", command('m'), "performMiniaturize:", std::nullopt};
    case zoom:
        return {kind, "Zoom", std::nullopt, "performZoom:", std::nullopt};
    case toggle_full_screen:
        return {kind, "Toggle Full Screen", Shortcut{.command = true, .control = true, .key = 'f'},
                "toggleFullScreen:", std::nullopt};
    }
    // Each case above returns, so only a kind without a case gets here, and that is undefined
    // behaviour: a new kind needs its case before it is used.
    std::unreachable();
}

MenuBar default_menu(std::string_view app_name, std::string_view app_version) {
    using enum MenuItemKind;
    const auto entry = [&](MenuItemKind kind) { return item(kind, app_name, app_version); };
    // close_window is entered under both File and Window, so a search by kind can meet it twice.
    return {
        Submenu{.title = std::string(app_name),
                .entries = {entry(about), separator(), entry(services), separator(), entry(hide),
                            entry(hide_others), separator(), entry(quit)}},
        Submenu{.title = "File", .entries = {entry(close_window)}},
        Submenu{.title = "Edit",
                .entries = {entry(undo), entry(redo), separator(), entry(cut), entry(copy),
                            entry(paste), entry(select_all)}},
        Submenu{.title = "View", .entries = {entry(toggle_full_screen)}},
        Submenu{.title = "Window",
                .identifier = std::string(window_menu_identifier),
                .entries = {entry(minimize), entry(zoom), separator(), entry(close_window)}},
        Submenu{.title = "Help", .identifier = std::string(help_menu_identifier), .entries = {}},
    };
}

// Resolves the markers in one pass: a single & vanishes, also at the very end, and a doubled one
// becomes a literal &. "C&lose Window" gives "Close Window", and "A && B" gives "A & B".
std::string shown_title(std::string_view stored) {
    std::string shown;
    shown.reserve(stored.size());
    for (std::size_t i = 0; i < stored.size(); ++i) {
        if (stored[i] != '&') {
            shown += stored[i];
        } else if (i + 1 < stored.size() && stored[i + 1] == '&') {
            shown += '&';
            // Steps over the pair's second &, which would otherwise be read as the start of
            // another marker: "&&&x" gives "&x".
            ++i;
        }
    }
    return shown;
}

std::optional<std::string> gtk_accelerator(const Shortcut& shortcut) {
    // std::isalnum and std::tolower are undefined for negative values other than EOF, which a
    // plain char can hold.
    const unsigned char key = static_cast<unsigned char>(shortcut.key);
    if (!std::isalnum(key)) {
        return std::nullopt;
    }
    // Full screen is F11 on Linux desktops.
    if (shortcut == Shortcut{.command = true, .control = true, .key = 'f'}) {
        // Returns ahead of the general mapping, which would give "<Super><Primary>f".
        return "F11";
    }
    std::string accelerator;
    if (shortcut.shift) {
        accelerator += "<Shift>";
    }
    if (shortcut.control) {
        // GTK on Linux reads <Primary> as Ctrl, and command takes that below, so control moves to
        // <Super> to keep the two distinct.
        accelerator += "<Super>";
    }
    if (shortcut.option) {
        accelerator += "<Alt>";
    }
    if (shortcut.command) {
        accelerator += "<Primary>";
    }
    accelerator += static_cast<char>(std::tolower(key));
    // Redo, for example, comes out as "<Shift><Primary>z" and undo as "<Primary>z".
    return accelerator;
}

// Works by exclusion, so a kind added later counts as rendered until it is named here.
bool rendered_on_linux(MenuItemKind kind) {
    return kind != MenuItemKind::services && kind != MenuItemKind::hide_others;
}

} // namespace palvenor
