// SPDX-License-Identifier: MIT
#include "shell/macos/foundation_load_failure.h"

namespace palvenor {

namespace {

// Sorts a failed page load into the kinds of LoadFailure, first by error domain and then by code.
// The codes of the URL loading domain are told apart here, and load_failure_from_foundation calls
// this for that domain only.
LoadFailure url_loading_failure(long code) {
    // Negative codes again: -1202 lies between -1200 and -1206 and is a TLS failure, while -1207
    // goes on to the switch and ends as other_network.
    if (code <= nsurl_error_secure_connection_failed &&
        code >= nsurl_error_client_certificate_required) {
        return LoadFailure::tls;
    }
    switch (code) {
    case nsurl_error_cancelled:
        return LoadFailure::cancelled;
    case nsurl_error_bad_url:
    case nsurl_error_unsupported_url:
    case nsurl_error_file_does_not_exist:
    case nsurl_error_file_is_directory:
    case nsurl_error_no_permissions_to_read_file:
        return LoadFailure::not_network;
    case nsurl_error_not_connected_to_internet:
    case nsurl_error_data_not_allowed:
        return LoadFailure::no_route;
    case nsurl_error_cannot_find_host:
    case nsurl_error_dns_lookup_failed:
        return LoadFailure::name_not_resolved;
    case nsurl_error_cannot_connect_to_host:
        return LoadFailure::connection_refused;
    case nsurl_error_network_connection_lost:
        return LoadFailure::connection_reset;
    case nsurl_error_timed_out:
        return LoadFailure::timed_out;
    // An unlisted code of this domain still counts as a network failure, not as not_network.
    default:
        return LoadFailure::other_network;
    }
}

} // namespace

LoadFailure load_failure_from_foundation(FoundationErrorDomain domain, long code) {
    switch (domain) {
    case FoundationErrorDomain::url_loading:
        return url_loading_failure(code);
    case FoundationErrorDomain::webkit:
        // The code is compared only within its own domain, so 102 from any other domain does not
        // mean cancelled.
        return code == webkit_error_frame_load_interrupted ? LoadFailure::cancelled
                                                           : LoadFailure::not_network;
    case FoundationErrorDomain::other:
        return LoadFailure::other_network;
    }
    return LoadFailure::other_network;
}

} // namespace palvenor
