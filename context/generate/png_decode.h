// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

namespace palvenor::generate {

struct RgbaImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // Rows top to bottom, pixels left to right, red, green, blue, alpha; not premultiplied.
    std::vector<std::uint8_t> pixels;
};

// Decodes a PNG file into 8-bit RGBA pixels, or says why it cannot.
std::expected<RgbaImage, std::string> decode_rgba_png(std::span<const std::uint8_t> file);

} // namespace palvenor::generate
