// SPDX-License-Identifier: MIT
#include "shell/macos/webkit_context_menu.h"

#include <gtest/gtest.h>

#include <vector>

namespace palvenor {
namespace {

using enum ContextMenuEntry;

// Runs a table of menu item identifiers through webkit_context_menu_entry() and compares the entry
// that comes back. The four new-window identifiers each have an entry of their own, and the rest
// of the table gives other.
struct IdentifierCase {
    std::string_view identifier;
    ContextMenuEntry entry;
};

// The near misses guard the comparison: the identifier with a trailing 2 would pass a prefix
// match, and the lower-case one a match that ignores case. Both must give other, as must the empty
// text.
TEST(WebKitContextMenuEntry, OnlyWebKitsNewWindowEntriesAreTold) {
    const std::vector<IdentifierCase> cases = {
        {"WKMenuItemIdentifierOpenLinkInNewWindow", open_link_in_new_window},
        {"WKMenuItemIdentifierOpenImageInNewWindow", open_image_in_new_window},
        {"WKMenuItemIdentifierOpenFrameInNewWindow", open_frame_in_new_window},
        {"WKMenuItemIdentifierOpenMediaInNewWindow", open_media_in_new_window},
        // The entries beside them stay what they are.
        {"WKMenuItemIdentifierOpenLink", other},
        {"WKMenuItemIdentifierDownloadLinkedFile", other},
        {"WKMenuItemIdentifierCopyImage", other},
        {"WKMenuItemIdentifierReload", other},
        // Only the whole identifier, in its case.
        {"WKMenuItemIdentifierOpenLinkInNewWindow2", other},
        {"wkmenuitemidentifieropenlinkinnewwindow", other},
        {"", other},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.identifier);
        EXPECT_EQ(webkit_context_menu_entry(c.identifier), c.entry);
    }
}

} // namespace
} // namespace palvenor
