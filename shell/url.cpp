#include "shell/url.h"

#include <glib.h>

#include <memory>

namespace palvenor {

namespace {

struct UriUnref {
    void operator()(GUri* uri) const { g_uri_unref(uri); }
};

} // namespace

std::optional<Url> Url::parse(std::string_view text) {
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
