// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace palvenor {

// A version by the rules of Semantic Versioning 2.0.0.
struct SemanticVersion {
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;
    // The dot-separated identifiers after "-" and after "+"; empty when the version has none.
    std::string pre_release;
    std::string build_metadata;

    // "MAJOR.MINOR.PATCH", then "-" and the pre-release identifiers, then "+"
    // and the build metadata; the error says what is wrong with the text.
    static std::expected<SemanticVersion, std::string> parse(std::string_view text);

    // The text form; "-" and "+" appear only when their part is not empty.
    std::string to_string() const;

    friend bool operator==(const SemanticVersion&, const SemanticVersion&) = default;
};

} // namespace palvenor
