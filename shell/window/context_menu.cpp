// SPDX-License-Identifier: MIT
#include "shell/window/context_menu.h"

#include <cstddef>

namespace palvenor {

namespace {

// Picks the menu entries to keep in one forward pass, marking them in a vector parallel to the
// input. New-window entries are classified here and passed over; a separator's fate is settled
// later, by whether a kept entry follows it.
bool opens_a_new_window(ContextMenuEntry entry) {
    switch (entry) {
    case ContextMenuEntry::open_link_in_new_window:
    case ContextMenuEntry::open_image_in_new_window:
    case ContextMenuEntry::open_frame_in_new_window:
    case ContextMenuEntry::open_media_in_new_window:
        return true;
    case ContextMenuEntry::separator:
    case ContextMenuEntry::other:
        return false;
    }
    return false;
}

} // namespace

std::vector<bool> kept_context_menu_entries(std::span<const ContextMenuEntry> entries) {
    std::vector<bool> kept(entries.size(), false);
    bool kept_any = false;
    // A separator after the last entry kept waits there; it stays once an
    // entry after it does.
    bool separator_waits = false;
    std::size_t waiting_separator = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i] == ContextMenuEntry::separator) {
            // Without a kept entry before it, a separator would lead the menu; with one already
            // waiting, it would be a duplicate.
            if (kept_any && !separator_waits) {
                separator_waits = true;
                waiting_separator = i;
            }
            continue;
        }
        if (opens_a_new_window(entries[i])) {
            continue;
        }
        if (separator_waits) {
            kept[waiting_separator] = true;
            separator_waits = false;
        }
        kept[i] = true;
        kept_any = true;
    }
    // A separator still waiting here would end the menu, so its flag stays false. Example: other,
    // separator, open_link_in_new_window, separator, other gives true, true, false, false, true.
    return kept;
}

} // namespace palvenor
