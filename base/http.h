// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace palvenor {

using Bytes = std::vector<std::uint8_t>;

struct HeaderField {
    std::string name;
    std::string value;
};

// Header fields in the order they arrived or are to be sent; names keep their case.
using Headers = std::vector<HeaderField>;

// The value of the first field whose name equals `name`, ignoring ASCII case.
std::optional<std::string_view> find_header(const Headers& headers, std::string_view name);

// The most bytes that a request body, or a bridge call by either transport,
// may hold: far more than any command's arguments, and little enough that one
// call cannot cost the host much. The platform reads at most one byte more of
// a body, so a handler can tell a longer one without holding all of it.
inline constexpr std::size_t max_body_bytes = 16 * 1024 * 1024;

// A request as the web view hands it to a custom-scheme handler.
struct HttpRequest {
    std::string method;
    std::string url;
    Headers headers;
    Bytes body;
};

// A custom-scheme handler's answer.
struct HttpResponse {
    int status = 200;
    Headers headers;
    Bytes body;
};

Bytes to_bytes(std::string_view text);

} // namespace palvenor
