// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace palvenor {

// An absolute URL, parsed once by GLib's URI parser. The parts are kept as
// GLib reports them: the scheme in lower case, the host and path still
// percent-encoded, exactly as the URL carried them.
class Url {
public:
    // Absent when the text is not an absolute URL, or when it holds a NUL or a
    // backslash in its authority (where web engines would read another URL).
    static std::optional<Url> parse(std::string_view text);

    // The text the URL was parsed from, unchanged.
    const std::string& text() const { return text_; }
    const std::string& scheme() const { return scheme_; }
    // Absent for URLs without an authority (mailto:, data:, about:).
    const std::optional<std::string>& host() const { return host_; }
    // Absent when the URL names no port.
    std::optional<int> port() const { return port_; }
    const std::string& path() const { return path_; }

private:
    std::string text_;
    std::string scheme_;
    std::optional<std::string> host_;
    std::optional<int> port_;
    std::string path_;
};

} // namespace palvenor
