// SPDX-License-Identifier: MIT
#include "shell/schemes/embedded_content.h"

#include "shell/schemes/content_type.h"

#include <array>
#include <optional>
#include <string>

namespace palvenor {

namespace {

constexpr std::string_view replacement_character = "\xEF\xBF\xBD"; // U+FFFD in UTF-8

// `bytes` with every ill-formed UTF-8 sequence replaced by U+FFFD, one for
// each maximal subpart (the byte ranges of well-formed sequences in the
// Unicode standard, as the WHATWG UTF-8 decoder applies them).
std::string to_valid_utf8(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<std::uint8_t>(bytes[i]);
        std::size_t length = 0;
        std::uint8_t lower = 0x80;
        std::uint8_t upper = 0xBF;
        if (lead <= 0x7F) {
            length = 1;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            lower = lead == 0xE0 ? 0xA0 : 0x80; // no overlong forms
            upper = lead == 0xED ? 0x9F : 0xBF; // no surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            lower = lead == 0xF0 ? 0x90 : 0x80; // no overlong forms
            upper = lead == 0xF4 ? 0x8F : 0xBF; // nothing above U+10FFFF
        }
        std::size_t taken = 1;
        while (length != 0 && taken < length && i + taken < bytes.size()) {
            const auto next = static_cast<std::uint8_t>(bytes[i + taken]);
            if (next < lower || next > upper) {
                break;
            }
            lower = 0x80;
            upper = 0xBF;
            ++taken;
        }
        if (length != 0 && taken == length) {
            text.append(bytes.substr(i, length));
        } else {
            text.append(replacement_character);
        }
        i += taken;
    }
    return text;
}

std::optional<std::uint8_t> hex_value(char c) {
    if (c >= '0' && c <= '9') {
        return static_cast<std::uint8_t>(c - '0');
    }
    if (c >= 'A' && c <= 'F') {
        return static_cast<std::uint8_t>(c - 'A' + 10);
    }
    if (c >= 'a' && c <= 'f') {
        return static_cast<std::uint8_t>(c - 'a' + 10);
    }
    return std::nullopt;
}

// "%" and two hex digits become that byte; any other "%" stays as it is.
std::string percent_decode(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && text.size() - i > 2) {
            const auto high = hex_value(text[i + 1]);
            const auto low = hex_value(text[i + 2]);
            if (high && low) {
                bytes += static_cast<char>((*high << 4) | *low);
                i += 2;
                continue;
            }
        }
        bytes += text[i];
    }
    return bytes;
}

// The path a request names, as a table lookup sees it: without query and
// fragment, without one trailing and one leading "/", percent-decoded into
// valid UTF-8; "index.html" when nothing is left.
std::string request_path(std::string_view url) {
    url = url.substr(0, url.find_first_of("?#"));
    std::string_view path = url.starts_with(shell_names::embedded_content_origin)
                                ? url.substr(shell_names::embedded_content_origin.size())
                                : std::string_view{};
    if (path.ends_with('/')) {
        path.remove_suffix(1);
    }
    std::string decoded = to_valid_utf8(percent_decode(path));
    if (decoded.starts_with('/')) {
        decoded.erase(0, 1);
    }
    return decoded.empty() ? "index.html" : decoded;
}

std::string key_of(std::string_view path) {
    std::string key = path.starts_with('/') ? "" : "/";
    key += path;
    return key;
}

struct FoundAsset {
    std::string key;
    Bytes bytes;
};

// The first present of the path's key, its ".html" form, its "/index.html"
// form and the placeholder page.
std::optional<FoundAsset> find_asset(const AssetTable& assets, std::string_view path) {
    const std::string key = key_of(path);
    for (std::string candidate :
         {key, key + ".html", key + "/index.html", std::string("/index.html")}) {
        if (auto bytes = assets.read(candidate)) {
            return FoundAsset{std::move(candidate), std::move(*bytes)};
        }
    }
    return std::nullopt;
}

} // namespace

std::string_view embedded_content_type(std::span<const std::uint8_t> body, std::string_view path) {
    if (!path.ends_with(".svg")) {
        if (const auto sniffed = content_type_by_signature(body);
            sniffed && *sniffed != "text/plain") {
            return *sniffed;
        }
    }
    return content_type_by_extension(path);
}

HttpResponse answer_embedded_content(const AssetTable& assets, std::string_view request_url,
                                     std::string_view allow_origin) {
    const std::string path = request_path(request_url);
    const HeaderField allow_origin_field{"Access-Control-Allow-Origin", std::string(allow_origin)};
    auto asset = find_asset(assets, path);
    if (!asset) {
        return {.status = 500,
                .headers = {{"Content-Type", "text/plain; charset=utf-8"}, allow_origin_field},
                .body = to_bytes("asset not found: " + path)};
    }
    Bytes body = std::move(asset->bytes);
    if (asset->key.ends_with(".html")) {
        const std::string text = to_valid_utf8(
            std::string_view(reinterpret_cast<const char*>(body.data()), body.size()));
        body.assign(text.begin(), text.end());
    }
    const std::string content_type(embedded_content_type(body, path));
    return {.status = 200,
            .headers = {{"Content-Type", content_type}, allow_origin_field},
            .body = std::move(body)};
}

} // namespace palvenor
