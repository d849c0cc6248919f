// SPDX-License-Identifier: MIT
#pragma once

#include "shell/window/menu_model.h"

namespace palvenor::cocoa {

// The standard About panel with exactly the details given: the application's
// name and version, plus copyright and authors only when they are set.
void show_about_panel(const AboutDetails& details);

} // namespace palvenor::cocoa
