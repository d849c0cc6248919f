// SPDX-License-Identifier: MIT
#pragma once

#include "shell/window/menu_model.h"

#include <gtk/gtk.h>

namespace palvenor::gtk {

// The standard About dialog with exactly the details given: the name and the
// version, plus copyright and authors only when they are set.
void show_about_dialog(GtkWindow* parent, const AboutDetails& details);

} // namespace palvenor::gtk
