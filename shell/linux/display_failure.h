// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace palvenor {

// The variables through which GTK finds the display it connects to, as the
// program found them at start; an empty text stands for a variable not set.
struct DisplayVariables {
    // GDK_BACKEND: which display systems GTK may try, in order ("wayland",
    // "x11", "*" for any, separated by commas); unset: Wayland, then X11.
    std::string backends = {};
    std::string wayland_display = {};
    std::string x11_display = {};
};

// The description of a start that could open no display: which displays
// were tried (or that none was named) and how to give the program one.
std::string no_display_description(const DisplayVariables& variables);

} // namespace palvenor
