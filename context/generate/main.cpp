// SPDX-License-Identifier: MIT
// palvenor_generate: the build-time tool that turns the front-end folder and
// the window icon into C++ source compiled into the program.
//
//   palvenor_generate assets OUT.cpp ROOT FILE...
//       Brotli-compresses every FILE (each inside ROOT) into a table keyed by
//       "/" and the file's path relative to ROOT.
//   palvenor_generate icon OUT.cpp ICON.png
//       Decodes ICON.png into raw 8-bit RGBA pixels.
//
// Both write definitions for the declarations in context/embedded_data.h.

#include "context/generate/png_decode.h"
#include "context/generate/source_writer.h"

#include <brotli/encode.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <expected>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace palvenor::generate {

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Error = std::unexpected<std::string>;

constexpr std::string_view preamble =
    "// Generated at build time by palvenor_generate; do not edit.\n"
    "#include \"context/embedded_data.h\"\n\n"
    "#include <cstdint>\n\n"
    "namespace palvenor::embedded {\n\n"
    "namespace {\n\n";

std::expected<Bytes, std::string> read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return Error("cannot open " + path.string());
    }
    Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        return Error("cannot read " + path.string());
    }
    return bytes;
}

// Writes beside the target and renames, so that an interrupted run never
// leaves a half-written source file that looks up to date.
std::expected<void, std::string> write_file(const fs::path& path, std::string_view text) {
    const fs::path temporary = path.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        if (!out.flush()) {
            return Error("cannot write " + temporary.string());
        }
    }
    std::error_code error;
    fs::rename(temporary, path, error);
    if (error) {
        return Error("cannot rename " + temporary.string() + ": " + error.message());
    }
    return {};
}

Bytes brotli_compress(std::span<const std::uint8_t> input) {
    Bytes out(BrotliEncoderMaxCompressedSize(input.size()));
    std::size_t size = out.size();
    const bool done =
        BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
                              input.size(), input.data(), &size, out.data()) == BROTLI_TRUE;
    out.resize(done ? size : 0);
    return out;
}

// The table key of a file: "/" and its path below the root, with "/" between parts.
std::expected<std::string, std::string> asset_key(const fs::path& root, const fs::path& file) {
    const fs::path relative = fs::relative(file, root);
    if (relative.empty() || *relative.begin() == "..") {
        return Error(file.string() + " is not inside " + root.string());
    }
    std::string key = "/";
    key += relative.generic_string();
    return key;
}

std::expected<std::string, std::string> asset_source(const fs::path& root,
                                                     std::span<const std::string> files) {
    struct Asset {
        std::string key;
        Bytes compressed;
    };
    std::vector<Asset> assets;
    for (const auto& file : files) {
        auto key = asset_key(root, file);
        if (!key) {
            return Error(key.error());
        }
        const auto contents = read_file(file);
        if (!contents) {
            return Error(contents.error());
        }
        auto compressed = brotli_compress(*contents);
        if (compressed.empty()) {
            return Error("cannot compress " + file);
        }
        assets.push_back({std::move(*key), std::move(compressed)});
    }
    std::ranges::sort(assets, {}, &Asset::key);

    std::string out(preamble);
    std::string table;
    for (std::size_t i = 0; i < assets.size(); ++i) {
        const std::string name = "asset_" + std::to_string(i);
        out +=
            "// " + assets[i].key + "\n" + byte_array_definition(name, assets[i].compressed) + "\n";
        table += "    {" + string_literal(assets[i].key) + ", " + name + "},\n";
    }
    if (assets.empty()) {
        out += "} // namespace\n\nstd::span<const File> placeholder_files() { return {}; }\n";
    } else {
        out += "constexpr File files[] = {\n" + table + "};\n\n} // namespace\n\n";
        out += "std::span<const File> placeholder_files() { return files; }\n";
    }
    out += "\n} // namespace palvenor::embedded\n";
    return out;
}

std::expected<std::string, std::string> icon_source(const fs::path& png) {
    const auto file = read_file(png);
    if (!file) {
        return Error(file.error());
    }
    const auto image = decode_rgba_png(*file);
    if (!image) {
        return Error(png.string() + ": " + image.error());
    }
    std::string out(preamble);
    out += byte_array_definition("pixels", image->pixels);
    out += "\n} // namespace\n\nImage window_icon_image() { return {" +
           std::to_string(image->width) + ", " + std::to_string(image->height) + ", pixels}; }\n";
    out += "\n} // namespace palvenor::embedded\n";
    return out;
}

std::expected<std::string, std::string> generate(std::span<const std::string> arguments) {
    if (arguments.size() >= 3 && arguments[0] == "assets") {
        return asset_source(arguments[2], arguments.subspan(3));
    }
    if (arguments.size() == 3 && arguments[0] == "icon") {
        return icon_source(arguments[2]);
    }
    return Error("usage: palvenor_generate assets OUT.cpp ROOT FILE... | icon OUT.cpp ICON.png");
}

} // namespace

} // namespace palvenor::generate

int main(int argc, char** argv) {
    using namespace palvenor::generate;
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const auto source = generate(arguments);
    if (!source) {
        std::fprintf(stderr, "palvenor_generate: %s\n", source.error().c_str());
        return 1;
    }
    if (const auto written = write_file(arguments[1], *source); !written) {
        std::fprintf(stderr, "palvenor_generate: %s\n", written.error().c_str());
        return 1;
    }
    return 0;
}
