// SPDX-License-Identifier: MIT
#include "context/semantic_version.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace palvenor {

namespace {

using Error = std::unexpected<std::string>;

// Turns version texts into numbers and identifier strings and back. The parser cuts from the
// right: build metadata after the first "+", then the pre-release after the first "-" of what is
// left, then three numbers, so "1.2.3-a-b+c-d" gives "c-d", "a-b" and "1.2.3". The helpers only
// accept or refuse a piece; the parser words the error.
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool is_identifier_char(char c) {
    return is_digit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-';
}

bool all_digits(std::string_view text) {
    return std::ranges::all_of(text, is_digit);
}

// A numeric identifier: "0" or digits without a leading zero, within 64 bits.
std::optional<std::uint64_t> parse_number(std::string_view text) {
    if (text.empty() || !all_digits(text) || (text.size() > 1 && text.front() == '0')) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const char c : text) {
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tested before multiplying, since unsigned overflow would wrap unnoticed. At
        // 1844674407370955161 a next digit of 5 still fits 64 bits, while 6 lowers the limit to
        // 1844674407370955160 and is refused.
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
            return std::nullopt;
        }
        value = value * 10 + digit;
    }
    return value;
}

enum class IdentifierRule { pre_release, build_metadata };

// Dot-separated, non-empty identifiers of [0-9A-Za-z-]; numeric pre-release
// identifiers must not have leading zeros (build metadata may).
bool valid_identifiers(std::string_view text, IdentifierRule rule) {
    for (;;) {
        const auto dot = text.find('.');
        // With no dot left this takes the whole remainder. An empty text, or "a." after its first
        // round, gives an empty identifier and is refused.
        const auto identifier = text.substr(0, dot);
        if (identifier.empty() || !std::ranges::all_of(identifier, is_identifier_char)) {
            return false;
        }
        // "0" and "01a" pass as pre-release identifiers, "01" does not.
        if (rule == IdentifierRule::pre_release && all_digits(identifier) &&
            identifier.size() > 1 && identifier.front() == '0') {
            return false;
        }
        if (dot == std::string_view::npos) {
            return true;
        }
        text.remove_prefix(dot + 1);
    }
}

} // namespace

std::expected<SemanticVersion, std::string> SemanticVersion::parse(std::string_view text) {
    const auto fail = [text](std::string_view why) {
        return Error("invalid semantic version \"" + std::string(text) + "\": " + std::string(why));
    };
    SemanticVersion version;
    std::string_view rest = text;
    // The "+" must be cut before looking for "-", or "1.0.0+a-b" would be split inside its
    // metadata.
    if (const auto plus = rest.find('+'); plus != std::string_view::npos) {
        const auto build = rest.substr(plus + 1);
        if (!valid_identifiers(build, IdentifierRule::build_metadata)) {
            return fail("bad build metadata");
        }
        version.build_metadata = build;
        rest = rest.substr(0, plus);
    }
    if (const auto dash = rest.find('-'); dash != std::string_view::npos) {
        const auto pre_release = rest.substr(dash + 1);
        if (!valid_identifiers(pre_release, IdentifierRule::pre_release)) {
            return fail("bad pre-release");
        }
        version.pre_release = pre_release;
        rest = rest.substr(0, dash);
    }
    std::uint64_t* const fields[] = {&version.major, &version.minor, &version.patch};
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        const auto dot = i + 1 < std::size(fields) ? rest.find('.') : rest.size();
        if (dot == std::string_view::npos) {
            return fail("expected MAJOR.MINOR.PATCH");
        }
        const auto number = parse_number(rest.substr(0, dot));
        if (!number) {
            return fail("expected MAJOR.MINOR.PATCH");
        }
        *fields[i] = *number;
        // For the last field dot + 1 is one past the remaining length, and removing more than the
        // view holds is undefined.
        rest.remove_prefix(std::min(dot + 1, rest.size()));
    }
    return version;
}

// Joins the fields without checking them, so identifiers set by hand may give a text that parse
// refuses.
std::string SemanticVersion::to_string() const {
    std::string text =
        std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
    if (!pre_release.empty()) {
        text += "-" + pre_release;
    }
    if (!build_metadata.empty()) {
        text += "+" + build_metadata;
    }
    return text;
}

} // namespace palvenor
