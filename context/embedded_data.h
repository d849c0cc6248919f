// SPDX-License-Identifier: MIT
#pragma once

// The data that palvenor_generate writes at build time (see generate/main.cpp):
// the front-end files, Brotli-compressed, and the window icon's raw pixels.
// Everything here is constant and lives in the program image.

#include <cstdint>
#include <span>
#include <string_view>

namespace palvenor::embedded {

struct File {
    std::string_view key; // "/" and the path below the front-end folder
    std::span<const std::uint8_t> brotli;
};

struct Image {
    std::uint32_t width;
    std::uint32_t height;
    std::span<const std::uint8_t> rgba;
};

// Ordered by key.
std::span<const File> placeholder_files();

Image window_icon_image();

} // namespace palvenor::embedded
