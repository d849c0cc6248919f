// SPDX-License-Identifier: MIT
#pragma once

#include <webkit2/webkit2.h>

namespace palvenor::gtk {

// Sets the web view's hardware-acceleration policy to what suits this
// machine's graphics, which are probed once, for the first web view.
void suit_compositing_to_machine(WebKitSettings* settings);

} // namespace palvenor::gtk
