// SPDX-License-Identifier: MIT
#include "base/url.h"

#include <glib.h>

#include <algorithm>
#include <memory>

namespace palvenor {

namespace {

struct UriUnref {
    void operator()(GUri* uri) const { g_uri_unref(uri); }
};

// Whether the text after "scheme://", up to its path, query or fragment,
// could name another host to a web engine than to GLib. A backslash: GLib
// reads it as part of the user name or the host, web engines end the host at
// it (http, https, ws...) or refuse the URL, so
// "http://other.example\@palvenor.org/" would be two different hosts. More
// than one "@": GLib ends the user name at the first, web engines at the last,
// so "http://a@other.example@palvenor.org/" would be too.
bool authority_is_ambiguous(std::string_view text) {
    const auto colon = text.find(':');
    if (colon == std::string_view::npos || text.substr(colon + 1, 2) != "//") {
        return false;
    }
    const std::string_view rest = text.substr(colon + 3);
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    return authority.find('\\') != std::string_view::npos || std::ranges::count(authority, '@') > 1;
}

} // namespace

std::optional<Url> Url::parse(std::string_view text) {
    // GLib reads a C string, so it would parse only the part before a NUL,
    // and a URL's parts would not be those of its text.
    if (text.find('\0') != std::string_view::npos || authority_is_ambiguous(text)) {
        return std::nullopt;
    }
    const std::string owned(text);
    // ENCODED keeps every part as the URL wrote it; NON_DNS stops GLib from
    // rewriting hosts, so the host compared later is the one the page used.
    constexpr auto flags = static_cast<GUriFlags>(G_URI_FLAGS_ENCODED | G_URI_FLAGS_NON_DNS);
    std::unique_ptr<GUri, UriUnref> uri(g_uri_parse(owned.c_str(), flags, nullptr));
    if (!uri) {
        return std::nullopt;
    }
    Url url;
    url.text_ = owned;
    url.scheme_ = g_uri_get_scheme(uri.get());
    if (const char* host = g_uri_get_host(uri.get())) {
        url.host_ = host;
    }
    if (const int port = g_uri_get_port(uri.get()); port >= 0) {
        url.port_ = port;
    }
    url.path_ = g_uri_get_path(uri.get());
    return url;
}

} // namespace palvenor
