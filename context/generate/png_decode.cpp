#include "context/generate/png_decode.h"

#include "context/generate/inflate.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <string_view>

namespace palvenor::generate {

namespace {

using Error = std::unexpected<std::string>;

constexpr std::size_t bytes_per_pixel = 4;

std::uint32_t read_u32(std::span<const std::uint8_t> bytes) {
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
           (std::uint32_t{bytes[2]} << 8) | bytes[3];
}

std::uint32_t crc32(std::span<const std::uint8_t> data) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> entries{};
        for (std::uint32_t n = 0; n < entries.size(); ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1U) != 0 ? 0xEDB88320U ^ (c >> 1) : c >> 1;
            }
            entries[n] = c;
        }
        return entries;
    }();
    std::uint32_t crc = 0xFFFFFFFFU;
    for (const auto byte : data) {
        crc = table[(crc ^ byte) & 0xFFU] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFU;
}

std::uint8_t paeth(std::uint8_t left, std::uint8_t up, std::uint8_t up_left) {
    const int estimate = left + up - up_left;
    const int to_left = std::abs(estimate - left);
    const int to_up = std::abs(estimate - up);
    const int to_up_left = std::abs(estimate - up_left);
    if (to_left <= to_up && to_left <= to_up_left) {
        return left;
    }
    return to_up <= to_up_left ? up : up_left;
}

// Undoes the per-row filters of PNG's filter method 0 in place of the decoded
// scanlines and returns the bare pixels.
std::expected<std::vector<std::uint8_t>, std::string>
unfilter(std::span<const std::uint8_t> scanlines, std::uint32_t width, std::uint32_t height) {
    const std::size_t stride = std::size_t{width} * bytes_per_pixel;
    if (scanlines.size() != (stride + 1) * height) {
        return Error("image data has the wrong size");
    }
    std::vector<std::uint8_t> pixels(stride * height);
    for (std::size_t row = 0; row < height; ++row) {
        const auto filter = scanlines[row * (stride + 1)];
        const auto* in = &scanlines[row * (stride + 1) + 1];
        auto* out = &pixels[row * stride];
        const auto* previous = row == 0 ? nullptr : out - stride;
        for (std::size_t i = 0; i < stride; ++i) {
            const std::uint8_t left = i >= bytes_per_pixel ? out[i - bytes_per_pixel] : 0;
            const std::uint8_t up = previous != nullptr ? previous[i] : 0;
            const std::uint8_t up_left =
                previous != nullptr && i >= bytes_per_pixel ? previous[i - bytes_per_pixel] : 0;
            std::uint8_t predictor = 0;
            switch (filter) {
            case 0:
                break;
            case 1:
                predictor = left;
                break;
            case 2:
                predictor = up;
                break;
            case 3:
                predictor = static_cast<std::uint8_t>((left + up) / 2);
                break;
            case 4:
                predictor = paeth(left, up, up_left);
                break;
            default:
                return Error("unknown row filter " + std::to_string(filter));
            }
            out[i] = static_cast<std::uint8_t>(in[i] + predictor);
        }
    }
    return pixels;
}

} // namespace

std::expected<RgbaImage, std::string> decode_rgba_png(std::span<const std::uint8_t> file) {
    constexpr std::array<std::uint8_t, 8> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (file.size() < signature.size() ||
        !std::equal(signature.begin(), signature.end(), file.begin())) {
        return Error("not a PNG file");
    }
    RgbaImage image;
    std::vector<std::uint8_t> compressed;
    bool seen_header = false;
    for (std::size_t at = signature.size();;) {
        if (file.size() - at < 12) {
            return Error("file ends before its IEND chunk");
        }
        const std::size_t length = read_u32(file.subspan(at));
        if (file.size() - at - 12 < length) {
            return Error("chunk runs past the end of the file");
        }
        const auto typed = file.subspan(at + 4, length + 4);
        if (crc32(typed) != read_u32(file.subspan(at + 8 + length))) {
            return Error("chunk checksum mismatch");
        }
        const std::string_view type(reinterpret_cast<const char*>(typed.data()), 4);
        const auto data = typed.subspan(4);
        at += length + 12;
        if (type == "IHDR") {
            if (length != 13) {
                return Error("bad IHDR chunk");
            }
            image.width = read_u32(data);
            image.height = read_u32(data.subspan(4));
            // Bit depth 8, colour type 6 (RGBA), compression, filter and interlace methods 0.
            if (data[8] != 8 || data[9] != 6 || data[10] != 0 || data[11] != 0 || data[12] != 0) {
                return Error("only non-interlaced 8-bit RGBA PNG files are read");
            }
            if (image.width == 0 || image.height == 0 || image.width > 4096 ||
                image.height > 4096) {
                return Error("image size out of range");
            }
            seen_header = true;
        } else if (type == "IDAT") {
            compressed.insert(compressed.end(), data.begin(), data.end());
        } else if (type == "IEND") {
            break;
        }
    }
    if (!seen_header) {
        return Error("no IHDR chunk");
    }
    auto scanlines = zlib_inflate(compressed);
    if (!scanlines) {
        return Error("image data: " + scanlines.error());
    }
    auto pixels = unfilter(*scanlines, image.width, image.height);
    if (!pixels) {
        return Error(pixels.error());
    }
    image.pixels = std::move(*pixels);
    return image;
}

} // namespace palvenor::generate
