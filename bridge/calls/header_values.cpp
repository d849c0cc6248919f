// SPDX-License-Identifier: MIT
#include "bridge/calls/header_values.h"

#include "base/ascii.h"

#include <algorithm>
#include <limits>

namespace palvenor {

namespace {

// Reads header values and URL text by hand, without throwing on malformed input. The media type
// parser works by consumption: its helpers take a token or quoted string off the front of a shared
// view, and what is left decides the next step. The number and percent decoders are single passes
// over their text.
bool is_token_char(char c) {
    constexpr std::string_view specials = "!#$%&'*+-.^_`|~";
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           specials.find(c) != std::string_view::npos;
}

bool is_space(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && is_space(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && is_space(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Takes a token off the front of `text`; empty when there is none.
std::string_view take_token(std::string_view& text) {
    const auto end = std::ranges::find_if_not(text, is_token_char) - text.begin();
    const std::string_view token = text.substr(0, static_cast<std::size_t>(end));
    text.remove_prefix(token.size());
    return token;
}

// Takes a quoted string ("…" with backslash escapes) off the front of `text`.
bool take_quoted_string(std::string_view& text) {
    // On failure `text` is left untouched, so the caller can still try to read a plain token from
    // the same place.
    if (text.empty() || text.front() != '"') {
        return false;
    }
    for (std::size_t i = 1; i < text.size(); ++i) {
        // Skips the escaped character, so \" does not end the string. A backslash at the very end
        // runs past the text and the string counts as unterminated.
        if (text[i] == '\\') {
            ++i;
        } else if (text[i] == '"') {
            text.remove_prefix(i + 1);
            return true;
        }
    }
    return false;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace

bool is_header_text(std::string_view value) {
    // Bytes from 0x80 up fail whether char is signed (negative, below space) or unsigned (above
    // tilde). An empty value passes.
    return std::ranges::all_of(value, [](char c) { return c == '\t' || (c >= ' ' && c <= '~'); });
}

std::optional<std::uint32_t> parse_unsigned_32(std::string_view text) {
    if (text.starts_with('+')) {
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        // Testing after every digit keeps `value` below 2^32 before the next multiplication, so
        // the 64-bit sum cannot wrap however long the text is. "4294967295" passes; "4294967296"
        // fails on its last digit.
        if (value > std::numeric_limits<std::uint32_t>::max()) {
            return std::nullopt;
        }
    }
    return static_cast<std::uint32_t>(value);
}

std::string percent_decode(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text: "%41" has size 3, so at i = 0 the test 2 < 3
        // holds, while "%4" is copied as it is.
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = hex_value(text[i + 1]);
            const int low = hex_value(text[i + 2]);
            if (high >= 0 && low >= 0) {
                decoded.push_back(static_cast<char>(high * 16 + low));
                // Together with the loop's own step this passes the whole escape. Decoded bytes
                // are not scanned again: "%2541" becomes "%41".
                i += 2;
                continue;
            }
        }
        decoded.push_back(text[i]);
    }
    return decoded;
}

std::optional<MediaType> parse_media_type(std::string_view value) {
    std::string_view rest = trim(value);
    const std::string_view type = take_token(rest);
    if (type.empty() || rest.empty() || rest.front() != '/') {
        return std::nullopt;
    }
    rest.remove_prefix(1);
    const std::string_view subtype = take_token(rest);
    if (subtype.empty()) {
        return std::nullopt;
    }
    rest = trim(rest);
    // Each round consumes one ";" and one parameter. Parameters are checked for form and then
    // dropped: `Application/JSON; charset="utf-8"` gives "application" and "json".
    while (!rest.empty()) {
        if (rest.front() != ';') {
            return std::nullopt;
        }
        rest = trim(rest.substr(1));
        if (rest.empty()) {
            break; // a trailing ";" ends the parameters
        }
        // No space is allowed around "=", since nothing is trimmed between the name, the sign and
        // the value.
        if (take_token(rest).empty() || rest.empty() || rest.front() != '=') {
            return std::nullopt;
        }
        rest.remove_prefix(1);
        // A quoted value may be empty, a plain one may not. An unterminated quote fails both
        // attempts, because a quotation mark is not a token character.
        if (!take_quoted_string(rest) && take_token(rest).empty()) {
            return std::nullopt;
        }
        rest = trim(rest);
    }
    return MediaType{ascii_lower(type), ascii_lower(subtype)};
}

} // namespace palvenor
