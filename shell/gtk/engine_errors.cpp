// SPDX-License-Identifier: MIT
#include "shell/gtk/engine_errors.h"

#include <gio/gio.h>
#include <webkit2/webkit2.h>

namespace palvenor::gtk {

// Sorts GError values into the reasons the rest of the program uses for failed loads and
// downloads. Both functions look at the domain first, because a code has a meaning only within its
// domain, and both end in a general reason for whatever they do not recognise. They keep no state.
// The load version reads `error` at once and needs a real one, while the download version accepts
// null.
LoadFailure load_failure_of(const GError* error) {
    if (error->domain == WEBKIT_NETWORK_ERROR) {
        switch (error->code) {
        case WEBKIT_NETWORK_ERROR_CANCELLED:
            return LoadFailure::cancelled;
        case WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL:
        case WEBKIT_NETWORK_ERROR_FILE_DOES_NOT_EXIST:
            return LoadFailure::not_network;
        default:
            return LoadFailure::other_network;
        }
    }
    // Refused navigations, downloads and plug-ins end loads on purpose.
    if (error->domain == WEBKIT_POLICY_ERROR || error->domain == WEBKIT_PLUGIN_ERROR ||
        error->domain == WEBKIT_DOWNLOAD_ERROR) {
        return LoadFailure::not_network;
    }
    if (error->domain == G_RESOLVER_ERROR) {
        return LoadFailure::name_not_resolved;
    }
    if (error->domain == G_TLS_ERROR) {
        return LoadFailure::tls;
    }
    // A cancelled load can arrive in this domain as well as in WebKit's own, and both give the
    // same reason.
    if (error->domain == G_IO_ERROR) {
        switch (error->code) {
        case G_IO_ERROR_CANCELLED:
            return LoadFailure::cancelled;
        case G_IO_ERROR_CONNECTION_REFUSED:
            return LoadFailure::connection_refused;
        case G_IO_ERROR_CONNECTION_CLOSED: // also a broken pipe
        case G_IO_ERROR_NOT_CONNECTED:
            return LoadFailure::connection_reset;
        case G_IO_ERROR_TIMED_OUT:
            return LoadFailure::timed_out;
        case G_IO_ERROR_NETWORK_UNREACHABLE:
            return LoadFailure::no_route;
        case G_IO_ERROR_PROXY_FAILED:
        case G_IO_ERROR_PROXY_AUTH_FAILED:
        case G_IO_ERROR_PROXY_NEED_AUTH:
        case G_IO_ERROR_PROXY_NOT_ALLOWED:
            return LoadFailure::proxy_failed;
        default:
            return LoadFailure::other_network;
        }
    }
    // An error from a domain not tested above still counts as a network failure.
    return LoadFailure::other_network;
}

DownloadFailure download_failure_of(const GError* error) {
    // Only WebKit's download domain is told apart. A G_IO_ERROR_TIMED_OUT passed here gives
    // `engine`, not `network`.
    if (error == nullptr || error->domain != WEBKIT_DOWNLOAD_ERROR) {
        return DownloadFailure::engine;
    }
    switch (error->code) {
    case WEBKIT_DOWNLOAD_ERROR_NETWORK:
        return DownloadFailure::network;
    case WEBKIT_DOWNLOAD_ERROR_DESTINATION:
        return DownloadFailure::destination;
    case WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER:
        return DownloadFailure::cancelled;
    default:
        return DownloadFailure::engine;
    }
}

} // namespace palvenor::gtk
