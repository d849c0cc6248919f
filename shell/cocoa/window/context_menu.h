// SPDX-License-Identifier: MIT
#pragma once

#import <AppKit/AppKit.h>

namespace palvenor::cocoa {

// Takes out of the web view's context menu, and of its submenus, the entries
// that would open something in a new window, which the program never makes
// (kept_context_menu_entries says which stay).
void trim_context_menu(NSMenu* menu);

} // namespace palvenor::cocoa
