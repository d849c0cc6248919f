// SPDX-License-Identifier: MIT
#include "context/generate/png_decode.h"

#include <memory>
#include <png.h>

namespace palvenor::generate {

namespace {

// Releases what libpng allocated for the image, not the png_image itself, which is a local
// variable.
struct ImageFree {
    void operator()(png_image* image) const { png_image_free(image); }
};

} // namespace

std::expected<RgbaImage, std::string> decode_rgba_png(std::span<const std::uint8_t> file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    // Declared after image, so it is destroyed first, and it covers the error returns too.
    const std::unique_ptr<png_image, ImageFree> release(&image);
    if (png_image_begin_read_from_memory(&image, file.data(), file.size()) == 0) {
        return std::unexpected(std::string("not a readable PNG: ") + image.message);
    }
    // libpng converts any colour type and depth to straight (not premultiplied) RGBA.
    image.format = PNG_FORMAT_RGBA;
    // PNG_IMAGE_SIZE depends on the format, so the format must be set first; a 2 by 3 image needs
    // 24 bytes.
    RgbaImage decoded{image.width, image.height, std::vector<std::uint8_t>(PNG_IMAGE_SIZE(image))};
    // A row stride of 0 means tightly packed rows.
    if (png_image_finish_read(&image, nullptr, decoded.pixels.data(), 0, nullptr) == 0) {
        return std::unexpected(std::string("cannot decode the PNG: ") + image.message);
    }
    return decoded;
}

} // namespace palvenor::generate
