// SPDX-License-Identifier: MIT
#include "shell/schemes/scheme_response.h"

#include "base/ascii.h"

#include <algorithm>
#include <string_view>

namespace palvenor {

namespace {

constexpr std::string_view content_type = "content-type";
constexpr std::string_view content_length = "content-length";

// Tab or printable ASCII only: anything else (CR, LF, NUL, bytes of UTF-8)
// could split or corrupt the header block.
bool is_sendable_value(std::string_view value) {
    return std::ranges::all_of(value, [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte == '\t' || (byte >= 0x20 && byte <= 0x7e);
    });
}

// An HTTP token: the characters a field name may hold.
bool is_token(std::string_view name) {
    constexpr std::string_view separators = "\"(),/:;<=>?@[\\]{}";
    return !name.empty() && std::ranges::all_of(name, [&](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte > 0x20 && byte < 0x7f && separators.find(c) == std::string_view::npos;
    });
}

} // namespace

SchemeResponseHead scheme_response_head(const HttpResponse& response) {
    SchemeResponseHead head{.status = response.status, .http_version = "HTTP/1.1", .headers = {}};
    // The first two places are reserved; content-type drops out below when
    // the response has no (sendable) Content-Type field.
    head.headers.push_back({std::string(content_type), {}});
    head.headers.push_back({std::string(content_length), std::to_string(response.body.size())});
    bool has_content_type = false;

    for (const auto& field : response.headers) {
        if (!is_token(field.name) || !is_sendable_value(field.value)) {
            continue;
        }
        std::string name = ascii_lower(field.name);
        if (name == content_length) {
            continue;
        }
        if (name == content_type) {
            has_content_type = true;
        }
        const auto existing = std::ranges::find(head.headers, name, &HeaderField::name);
        if (existing != head.headers.end()) {
            existing->value = field.value;
        } else {
            head.headers.push_back({std::move(name), field.value});
        }
    }
    if (!has_content_type) {
        head.headers.erase(head.headers.begin());
    }
    return head;
}

} // namespace palvenor
