// SPDX-License-Identifier: MIT
#include "shell/window/menu_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace palvenor {
namespace {

// One submenu written flat: "-" stands for a separator, any other text for the
// stored title of a standard item.
std::vector<std::string> entry_lines(const Submenu& submenu) {
    std::vector<std::string> lines;
    for (const auto& entry : submenu.entries) {
        if (std::holds_alternative<MenuSeparator>(entry.value)) {
            lines.emplace_back("-");
        } else if (const auto* item = std::get_if<MenuItem>(&entry.value)) {
            lines.push_back(item->title);
        } else {
            // The prefix keeps a nested submenu from passing for an item of the same title. Its
            // own entries are not listed. An entry that held none of the three kinds would throw
            // here.
            lines.push_back("submenu " + std::get<Submenu>(entry.value).title);
        }
    }
    return lines;
}

const MenuItem& item_at(const Submenu& submenu, std::size_t index) {
    // Both lookups are checked: an index past the end or an entry that is not an item throws and
    // fails the test. The reference points into the submenu, so the caller must keep the menu
    // alive while using it.
    return std::get<MenuItem>(submenu.entries.at(index).value);
}

TEST(MenuModel, SubmenusInOrderWithTheirEntriesAndSeparators) {
    struct Expected {
        std::string title;
        std::optional<std::string> identifier;
        std::vector<std::string> lines;
    };
    const std::vector<Expected> expected{
        {"Palvenor",
         std::nullopt,
         {"About Palvenor", "-", "Services", "-", "Hide Palvenor", "Hide Others", "-",
          "Quit Palvenor"}},
        {"File", std::nullopt, {"C&lose Window"}},
        {"Edit", std::nullopt, {"Undo", "Redo", "-", "Cu&t", "&Copy", "&Paste", "Select &All"}},
        {"View", std::nullopt, {"Toggle Full Screen"}},
        {"Window",
         std::string(window_menu_identifier),
         {"&Minimize", "Zoom", "-", "C&lose Window"}},
        {"Help", std::string(help_menu_identifier), {}},
    };
    const MenuBar menu = default_menu("Palvenor", "0.1.0");
    // Both lists are indexed together below, so a difference in length must end the test first.
    ASSERT_EQ(menu.size(), expected.size());
    for (std::size_t i = 0; i < menu.size(); ++i) {
        SCOPED_TRACE(expected[i].title);
        EXPECT_EQ(menu[i].title, expected[i].title);
        EXPECT_TRUE(menu[i].enabled);
        EXPECT_EQ(menu[i].identifier, expected[i].identifier);
        EXPECT_EQ(entry_lines(menu[i]), expected[i].lines);
    }
    // The loop compares each identifier with itself and would pass if the two were equal, so their
    // difference needs its own check.
    EXPECT_NE(window_menu_identifier, help_menu_identifier);
}

TEST(MenuModel, EachKindHasItsShortcutAndAction) {
    struct Row {
        MenuItemKind kind;
        std::optional<Shortcut> shortcut;
        std::string_view action;
    };
    const Shortcut cmd_h{.command = true, .key = 'h'};
    // Hide and Hide Others share the key h and differ by the option key alone; undo and redo share
    // z and differ by shift. The items without an action string, About and Services, have no
    // shortcut either.
    const std::vector<Row> rows{
        {MenuItemKind::about, std::nullopt, ""},
        {MenuItemKind::services, std::nullopt, ""},
        {MenuItemKind::hide, cmd_h, "hide:"},
        {MenuItemKind::hide_others, Shortcut{.command = true, .option = true, .key = 'h'},
         "hideOtherApplications:"},
        {MenuItemKind::quit, Shortcut{.command = true, .key = 'q'}, "terminate:"},
        {MenuItemKind::close_window, Shortcut{.command = true, .key = 'w'}, "performClose:"},
        {MenuItemKind::undo, Shortcut{.command = true, .key = 'z'}, "undo:"},
        {MenuItemKind::redo, Shortcut{.command = true, .shift = true, .key = 'z'}, "redo:"},
        {MenuItemKind::cut, Shortcut{.command = true, .key = 'x'}, "cut:"},
        {MenuItemKind::copy, Shortcut{.command = true, .key = 'c'}, "copy:"},
        {MenuItemKind::paste, Shortcut{.command = true, .key = 'v'}, "paste:"},
        {MenuItemKind::select_all, Shortcut{.command = true, .key = 'a'}, "selectAll:"},
        {MenuItemKind::minimize, Shortcut{.command = true, .key = 'm'}, "performMiniaturize:"},
        {MenuItemKind::zoom, std::nullopt, "performZoom:"},
        {MenuItemKind::toggle_full_screen, Shortcut{.command = true, .control = true, .key = 'f'},
         "toggleFullScreen:"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.kind));
        const MenuItem item = standard_item(row.kind, "Palvenor", "0.1.0");
        EXPECT_EQ(item.kind, row.kind);
        EXPECT_EQ(item.shortcut, row.shortcut);
        EXPECT_EQ(item.action, row.action);
        // The details must be there for the About item and absent for the rest, so one comparison
        // checks both directions.
        EXPECT_EQ(item.about.has_value(), row.kind == MenuItemKind::about);
    }
}

TEST(MenuModel, CloseWindowIsInFileAndWindowWithTheSameShortcut) {
    const MenuBar menu = default_menu("Palvenor", "0.1.0");
    // Submenu 1 is File and 4 is Window. Separators take up an index too: in Window, Minimize is
    // 0, Zoom 1, the separator 2 and Close Window 3.
    const MenuItem& in_file = item_at(menu[1], 0);
    const MenuItem& in_window = item_at(menu[4], 3);
    EXPECT_EQ(in_file.kind, MenuItemKind::close_window);
    // Compares the whole items, so a change made to only one of the two places fails here.
    EXPECT_EQ(in_file, in_window);
    EXPECT_EQ(in_file.shortcut, (Shortcut{.command = true, .key = 'w'}));
}

TEST(MenuModel, ZoomHasNoShortcut) {
    const MenuBar menu = default_menu("Palvenor", "0.1.0");
    const MenuItem& zoom = item_at(menu[4], 1);
    EXPECT_EQ(zoom.kind, MenuItemKind::zoom);
    EXPECT_EQ(zoom.shortcut, std::nullopt);
}

TEST(MenuModel, AboutCarriesNameAndVersionOnly) {
    const MenuBar menu = default_menu("Palvenor", "0.1.0");
    const MenuItem& about = item_at(menu[0], 0);
    // The lines below look into the optional details, which only an About item carries.
    ASSERT_EQ(about.kind, MenuItemKind::about);
    EXPECT_EQ(about.about, (AboutDetails{.name = "Palvenor", .version = "0.1.0"}));
    EXPECT_EQ(about.about->copyright, std::nullopt);
    EXPECT_EQ(about.about->authors, std::nullopt);
}

TEST(MenuModel, AnEmptyApplicationNameLeavesTheNamePartEmpty) {
    // This is a copy on purpose: the menu returned by the call is gone after the statement, and a
    // reference to its first submenu would dangle.
    const Submenu app_menu = default_menu("", "0.1.0")[0];
    // The space in front of the missing name stays, as in "Hide ", while titles without a name are
    // unchanged.
    EXPECT_EQ(entry_lines(app_menu),
              (std::vector<std::string>{"About ", "-", "Services", "-", "Hide ", "Hide Others", "-",
                                        "Quit "}));
}

TEST(MenuModel, ShownTitleDropsAccessKeyMarks) {
    // A single & is dropped and a pair gives one &. In "&&&Copy" the first two make the & that is
    // shown and the third marks the C. A lone & at the end has nothing to mark and disappears.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"C&lose Window", "Close Window"},
        {"Cu&t", "Cut"},
        {"Select &All", "Select All"},
        {"Salt && Pepper", "Salt & Pepper"},
        {"&&&Copy", "&Copy"},
        {"Trailing &", "Trailing "},
        {"&", ""},
        {"Plain", "Plain"},
        {"", ""},
    };
    for (const auto& [stored, shown] : cases) {
        SCOPED_TRACE(stored);
        EXPECT_EQ(shown_title(stored), shown);
    }
}

TEST(MenuModel, GtkAccelerators) {
    // Command becomes Primary, option Alt and control Super. Command, control and f alone are the
    // exception and give F11; with shift added, the general rule applies again. A capital Q gives
    // the same result as q and adds no Shift. A zero key has no accelerator, nor has '<', which
    // itself opens a modifier name in this notation.
    const std::vector<std::pair<Shortcut, std::optional<std::string>>> cases{
        {{.command = true, .key = 'q'}, "<Primary>q"},
        {{.command = true, .shift = true, .key = 'z'}, "<Shift><Primary>z"},
        {{.command = true, .option = true, .key = 'h'}, "<Alt><Primary>h"},
        {{.control = true, .key = 'k'}, "<Super>k"},
        {{.command = true, .control = true, .key = 'f'}, "F11"},
        {{.command = true, .control = true, .shift = true, .key = 'f'}, "<Shift><Super><Primary>f"},
        {{.command = true, .key = 'Q'}, "<Primary>q"},
        {{.command = true, .key = '\0'}, std::nullopt},
        {{.command = true, .key = '<'}, std::nullopt},
    };
    for (const auto& [shortcut, accelerator] : cases) {
        // The shortcut itself is not printed, so the expected text names the row, with "none" for
        // the ones that have no accelerator.
        SCOPED_TRACE(accelerator.value_or("none"));
        EXPECT_EQ(gtk_accelerator(shortcut), accelerator);
    }
}

TEST(MenuModel, EveryShortcutOfTheDefaultMenuHasAnAccelerator) {
    for (const auto& submenu : default_menu("Palvenor", "0.1.0")) {
        for (const auto& entry : submenu.entries) {
            // Separators and items without a shortcut are passed over. Only direct entries are
            // visited, so an item in a nested submenu would not be checked.
            if (const auto* item = std::get_if<MenuItem>(&entry.value); item && item->shortcut) {
                SCOPED_TRACE(item->title);
                EXPECT_TRUE(gtk_accelerator(*item->shortcut).has_value());
            }
        }
    }
}

TEST(MenuModel, ServicesAndHideOthersAreNotRenderedOnLinux) {
    // The loop relies on the kinds being numbered from 0 without gaps and on toggle_full_screen
    // being the last. A kind added after it would not be tried until this bound is moved.
    for (int value = 0; value <= static_cast<int>(MenuItemKind::toggle_full_screen); ++value) {
        const auto kind = static_cast<MenuItemKind>(value);
        SCOPED_TRACE(value);
        // The expected value is true for all but the two kinds named, so a kind added within the
        // range is expected to be rendered.
        EXPECT_EQ(rendered_on_linux(kind),
                  kind != MenuItemKind::services && kind != MenuItemKind::hide_others);
    }
}

} // namespace
} // namespace palvenor
