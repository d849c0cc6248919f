// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>

namespace palvenor {

// The window shell's default window icon: 8-bit red, green, blue and alpha
// per pixel (not premultiplied), rows top to bottom. The pixels are the
// compiled-in bytes themselves; nothing is decoded or copied at run time.
struct WindowIcon {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::span<const std::uint8_t> rgba;
};

// The icon made from icons/32x32.png when the program was built.
WindowIcon compiled_window_icon();

} // namespace palvenor
