// SPDX-License-Identifier: MIT
#include "context/window_icon.h"

#include "context/embedded_data.h"

namespace palvenor {

// Hands on the embedded image's size and pixel view as a WindowIcon, unchanged.
WindowIcon compiled_window_icon() {
    const auto image = embedded::window_icon_image();
    return {.width = image.width, .height = image.height, .rgba = image.rgba};
}

} // namespace palvenor
