// SPDX-License-Identifier: MIT
#include "shell/macos/webkit_context_menu.h"

#include <array>
#include <utility>

namespace palvenor {

namespace {

// Maps the identifiers of WebKit's four "open in new window" menu items to entries, by a linear
// search through this table; what is not listed becomes other.
constexpr std::array<std::pair<std::string_view, ContextMenuEntry>, 4> new_window_entries{{
    {"WKMenuItemIdentifierOpenLinkInNewWindow", ContextMenuEntry::open_link_in_new_window},
    {"WKMenuItemIdentifierOpenImageInNewWindow", ContextMenuEntry::open_image_in_new_window},
    {"WKMenuItemIdentifierOpenFrameInNewWindow", ContextMenuEntry::open_frame_in_new_window},
    {"WKMenuItemIdentifierOpenMediaInNewWindow", ContextMenuEntry::open_media_in_new_window},
}};

} // namespace

ContextMenuEntry webkit_context_menu_entry(std::string_view identifier) {
    for (const auto& [name, entry] : new_window_entries) {
        // The whole identifier must match, case included. An empty one matches no row as long as
        // the array's size equals its number of rows, since a spare row would have an empty name.
        if (identifier == name) {
            return entry;
        }
    }
    return ContextMenuEntry::other;
}

} // namespace palvenor
