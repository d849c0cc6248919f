// SPDX-License-Identifier: MIT
#pragma once

#include <span>
#include <vector>

namespace palvenor {

// An entry of the page's context menu, as far as the host looks at it: the
// engine's entries that open something in a new window, a separator, or any
// other entry (the engine's own, spelling suggestions among them).
enum class ContextMenuEntry {
    open_link_in_new_window,
    open_image_in_new_window,
    open_frame_in_new_window,
    // A video's or an audio element's.
    open_media_in_new_window,
    separator,
    other,
};

// Which of a context menu's entries, given in their order, stay in it. The
// host never makes a window, so an entry that opens something in a new one
// would do nothing: each goes. A separator stays only between two entries
// that stay, so taking entries out leaves no separator at either end and
// none next to another.
std::vector<bool> kept_context_menu_entries(std::span<const ContextMenuEntry> entries);

} // namespace palvenor
