// SPDX-License-Identifier: MIT
#include "base/http.h"

#include "base/ascii.h"

#include <algorithm>

namespace palvenor {

// Finds header fields by a linear scan and copies text into byte bodies.
std::optional<std::string_view> find_header(const Headers& headers, std::string_view name) {
    for (const auto& field : headers) {
        if (equal_ignoring_ascii_case(field.name, name)) {
            // This is a view into `headers`, valid only while that field stays unchanged.
            return field.value;
        }
    }
    return std::nullopt;
}

Bytes to_bytes(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

} // namespace palvenor
