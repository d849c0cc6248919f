// SPDX-License-Identifier: MIT
#pragma once

#include "shell/window/menu_model.h"

#include <expected>
#include <string>

namespace palvenor::cocoa {

// Installs `menu` as the application's main menu: one NSMenu per submenu,
// separators where the model has them, each item with its key equivalent and
// its system action sent along the responder chain (About opens the standard
// About panel). The submenus marked as the window and the help menu, and the
// Services item's submenu, are handed to the system. Main thread.
std::expected<void, std::string> install_menu_bar(const MenuBar& menu);

} // namespace palvenor::cocoa
