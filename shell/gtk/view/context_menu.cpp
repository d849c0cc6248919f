// SPDX-License-Identifier: MIT
#include "shell/gtk/view/context_menu.h"

#include "shell/guarded.h"
#include "shell/window/context_menu.h"

#include <cstddef>
#include <vector>

namespace palvenor::gtk {

namespace {

// Removes unwanted entries from the engine's context menu before it is shown. trim translates each
// item with entry_of, lets kept_context_menu_entries judge the whole level at once, and does the
// same for submenus. The handler then returns TRUE for an empty menu, which keeps the engine from
// showing it.
ContextMenuEntry entry_of(WebKitContextMenuItem* item) {
    if (webkit_context_menu_item_is_separator(item) != FALSE) {
        return ContextMenuEntry::separator;
    }
    switch (webkit_context_menu_item_get_stock_action(item)) {
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW:
        return ContextMenuEntry::open_link_in_new_window;
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW:
        return ContextMenuEntry::open_image_in_new_window;
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_FRAME_IN_NEW_WINDOW:
        return ContextMenuEntry::open_frame_in_new_window;
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_VIDEO_IN_NEW_WINDOW:
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_AUDIO_IN_NEW_WINDOW:
        return ContextMenuEntry::open_media_in_new_window;
    default:
        return ContextMenuEntry::other;
    }
}

void trim(WebKitContextMenu* menu) {
    std::vector<WebKitContextMenuItem*> items;
    std::vector<ContextMenuEntry> entries;
    // Items are only collected here and removed in a second loop, because removing one changes the
    // list being walked.
    for (GList* link = webkit_context_menu_get_items(menu); link != nullptr; link = link->next) {
        auto* item = static_cast<WebKitContextMenuItem*>(link->data);
        items.push_back(item);
        entries.push_back(entry_of(item));
        // A submenu is trimmed on its own, before its parent's level is judged.
        if (WebKitContextMenu* submenu = webkit_context_menu_item_get_submenu(item)) {
            trim(submenu);
        }
    }
    // The answer is matched by position: kept[2] decides on items[2], so both vectors must grow
    // together.
    const auto kept = kept_context_menu_entries(entries);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!kept[i]) {
            webkit_context_menu_remove(menu, items[i]);
        }
    }
}

} // namespace

gboolean context_menu(WebKitWebView* /*view*/, WebKitContextMenu* menu, GdkEvent* /*event*/,
                      WebKitHitTestResult* /*hit*/, gpointer /*data*/) {
    guarded("context-menu", [&] { trim(menu); });
    // The engine shows what is left, if anything.
    return webkit_context_menu_get_n_items(menu) == 0 ? TRUE : FALSE;
}

} // namespace palvenor::gtk
