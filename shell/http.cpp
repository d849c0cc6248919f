/*
 * Finds header fields by name, ignoring ASCII case, and copies text into byte buffers.
 */
#include "shell/http.h"

#include <algorithm>

namespace palvenor {

namespace {

// Bytes outside A to Z pass unchanged, so matching does not depend on the locale.
char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

} // namespace

// With duplicate names the first field in the list wins.
std::optional<std::string_view> find_header(const Headers& headers, std::string_view name) {
    for (const auto& field : headers) {
        if (equal_ignoring_ascii_case(field.name, name)) {
            return field.value;
        }
    }
    return std::nullopt;
}

Bytes to_bytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

} // namespace palvenor
