// SPDX-License-Identifier: MIT
#include "shell/macos/foundation_download_failure.h"

namespace palvenor {

// Sorts a failed download's error code into cancelled, destination, network or engine. Only the
// URL loading domain is looked at by code; other domains, and codes not named here, end as engine.
DownloadFailure download_failure_from_foundation(FoundationErrorDomain domain, long code) {
    if (domain != FoundationErrorDomain::url_loading) {
        return DownloadFailure::engine;
    }
    if (code == nsurl_error_cancelled) {
        return DownloadFailure::cancelled;
    }
    // The codes are negative, so the range runs downwards from -3000 to -3003; swapping the two
    // bounds would match nothing.
    if (code <= nsurl_error_cannot_create_file && code >= nsurl_error_cannot_write_to_file) {
        return DownloadFailure::destination;
    }
    if (code == nsurl_error_timed_out || code == nsurl_error_cannot_find_host ||
        code == nsurl_error_cannot_connect_to_host || code == nsurl_error_network_connection_lost ||
        code == nsurl_error_dns_lookup_failed || code == nsurl_error_not_connected_to_internet) {
        return DownloadFailure::network;
    }
    return DownloadFailure::engine;
}

} // namespace palvenor
