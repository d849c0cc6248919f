// SPDX-License-Identifier: MIT
#pragma once

#include "shell/window/menu_model.h"

#include <gtk/gtk.h>

#include <expected>
#include <functional>
#include <string>

namespace palvenor::gtk {

// Renders `menu` as the application's menu bar: one GMenu submenu per
// submenu, sections between separators, and an application action per item
// with its accelerator. Every action works on the active window and its web
// view, except Quit, which calls `quit`; none reaches the page. Items with no
// counterpart here (Services, Hide Others) are left out.
std::expected<void, std::string> install_menu_bar(GtkApplication* app, const MenuBar& menu,
                                                  std::function<void()> quit);

} // namespace palvenor::gtk
