// SPDX-License-Identifier: MIT
#include "shell/cocoa/window/context_menu.h"

#include "shell/cocoa/strings.h"
#include "shell/macos/webkit_context_menu.h"

#include <vector>

namespace palvenor::cocoa {

namespace {

ContextMenuEntry entry_of(NSMenuItem* item) {
    if ([item isSeparatorItem]) {
        return ContextMenuEntry::separator;
    }
    return webkit_context_menu_entry(std_string([item identifier]));
}

} // namespace

void trim_context_menu(NSMenu* menu) {
    NSArray<NSMenuItem*>* items = [[menu itemArray] copy];
    std::vector<ContextMenuEntry> entries;
    for (NSMenuItem* item in items) {
        entries.push_back(entry_of(item));
        if ([item submenu] != nil) {
            trim_context_menu([item submenu]);
        }
    }
    const auto kept = kept_context_menu_entries(entries);
    for (NSUInteger i = 0; i < [items count]; ++i) {
        if (!kept[i]) {
            [menu removeItem:items[i]];
        }
    }
}

} // namespace palvenor::cocoa
