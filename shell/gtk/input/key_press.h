// SPDX-License-Identifier: MIT
#pragma once

#include "shell/linux/window_keys.h"

#include <gtk/gtk.h>

namespace palvenor::gtk {

// The key press of `event` as the core's key rules read it.
KeyPress key_press_of(const GdkEventKey* event);

} // namespace palvenor::gtk
