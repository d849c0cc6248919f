// SPDX-License-Identifier: MIT
#include "shell/window/context_menu.h"

#include <gtest/gtest.h>

#include <vector>

namespace palvenor {
namespace {

using enum ContextMenuEntry;

// Checks which entries of a context menu are kept once those that open a new window are dropped.
// Each case gives a menu as a list of entry kinds and the expected keep flags, and the function
// under test turns the one into the other. Separators are judged by the entries that remain around
// them, not by the original menu.
struct MenuCase {
    const char* name;
    std::vector<ContextMenuEntry> entries;
    // One flag for each entry, in the same order, so both lists have equal length.
    std::vector<bool> kept;
};

TEST(KeptContextMenuEntries, NoEntryThatOpensANewWindowAndNoStraySeparator) {
    const std::vector<MenuCase> cases = {
        {"empty menu", {}, {}},
        {"a link: open, open in new window, download, copy address",
         {other, open_link_in_new_window, other, other},
         {true, false, true, true}},
        {"each new-window entry goes",
         {open_link_in_new_window, open_image_in_new_window, open_frame_in_new_window,
          open_media_in_new_window},
         {false, false, false, false}},
        {"a linked image: link entries, separator, image entries",
         {other, open_link_in_new_window, other, separator, open_image_in_new_window, other, other},
         {true, false, true, true, false, true, true}},
        {"spelling suggestions and the rest stay",
         {other, other, separator, other, other, separator, other},
         {true, true, true, true, true, true, true}},
        {"a separator before the first kept entry goes",
         {open_frame_in_new_window, separator, other},
         {false, false, true}},
        {"a separator after the last kept entry goes",
         {other, separator, open_media_in_new_window},
         {true, false, false}},
        {"two separators that meet become one",
         {other, separator, open_image_in_new_window, separator, other},
         {true, true, false, false, true}},
        {"separators alone all go", {separator, separator}, {false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // For other, separator, new-window image, separator, other, the image goes and the
        // separators become neighbours; the first stays and the second goes, giving true, true,
        // false, false, true.
        EXPECT_EQ(kept_context_menu_entries(c.entries), c.kept);
    }
}

} // namespace
} // namespace palvenor
