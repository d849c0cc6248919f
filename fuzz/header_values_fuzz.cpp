// SPDX-License-Identifier: MIT
// Feeds the bridge's header-value readers texts of any bytes: each must give
// the answer of a plain reference (a number read digit by digit against the
// 32-bit limit, a decoder of "%XX", a media type read by hand), and
// percent-decoding must undo percent-encoding.

#include "base/ascii.h"
#include "bridge/calls/header_values.h"
#include "fuzz/fuzz_checks.h"

#include <optional>
#include <string>
#include <string_view>

namespace {

using namespace palvenor;
using fuzzing::check;

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

std::optional<std::uint32_t> reference_unsigned_32(std::string_view text) {
    const std::string_view digits = text.starts_with('+') ? text.substr(1) : text;
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    const auto significant = digits.substr(std::min(digits.find_first_not_of('0'), digits.size()));
    if (significant.size() > 10 || (significant.size() == 10 && significant > "4294967295")) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(
        std::stoull(significant.empty() ? "0" : std::string(significant)));
}

std::string percent_encode_all(std::string_view text) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        encoded += '%';
        encoded += digits[byte >> 4];
        encoded += digits[byte & 15];
    }
    return encoded;
}

bool is_token_char(char c) {
    return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// A media type read one character at a time: OWS type "/" subtype OWS, then
// any number of ";" OWS [name "=" (token or quoted string) OWS].
std::optional<MediaType> reference_media_type(std::string_view value) {
    std::size_t i = 0;
    const auto skip_space = [&] {
        while (i < value.size() && (value[i] == ' ' || value[i] == '\t')) {
            ++i;
        }
    };
    const auto token = [&] {
        std::string text;
        while (i < value.size() && is_token_char(value[i])) {
            text += ascii_lower(value[i++]);
        }
        return text;
    };
    skip_space();
    MediaType type{token(), ""};
    if (type.type.empty() || i >= value.size() || value[i] != '/') {
        return std::nullopt;
    }
    ++i;
    type.subtype = token();
    if (type.subtype.empty()) {
        return std::nullopt;
    }
    skip_space();
    while (i < value.size()) {
        if (value[i++] != ';') {
            return std::nullopt;
        }
        skip_space();
        if (i == value.size()) {
            break;
        }
        if (token().empty() || i >= value.size() || value[i++] != '=') {
            return std::nullopt;
        }
        if (i < value.size() && value[i] == '"') {
            ++i;
            while (i < value.size() && value[i] != '"') {
                i += value[i] == '\\' ? 2 : 1;
            }
            if (i >= value.size()) {
                return std::nullopt;
            }
            ++i;
        } else if (token().empty()) {
            return std::nullopt;
        }
        skip_space();
    }
    return type;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);

    bool printable = true;
    for (const char c : text) {
        printable = printable && (c == '\t' || (c >= ' ' && c <= '~'));
    }
    check(is_header_text(text) == printable);

    check(parse_unsigned_32(text) == reference_unsigned_32(text));

    // Decoding never grows a text, leaves one without "%" alone, and undoes encoding.
    const std::string decoded = percent_decode(text);
    check(decoded.size() <= text.size());
    check(text.find('%') != std::string_view::npos || decoded == text);
    check(percent_decode(percent_encode_all(text)) == text);

    const auto media_type = parse_media_type(text);
    const auto expected = reference_media_type(text);
    check(media_type.has_value() == expected.has_value());
    if (media_type) {
        check(media_type->type == expected->type && media_type->subtype == expected->subtype);
    }
    return 0;
}
