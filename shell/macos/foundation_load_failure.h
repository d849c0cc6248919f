// SPDX-License-Identifier: MIT
#pragma once

#include "shell/recovery/load_recovery.h"

namespace palvenor {

// The error domains of a failed WKWebView load that tell something apart:
// NSURLErrorDomain, WebKitErrorDomain, and any other.
enum class FoundationErrorDomain { url_loading, webkit, other };

// NSURLError's codes that the failure kinds tell apart.
inline constexpr long nsurl_error_cancelled = -999;
inline constexpr long nsurl_error_bad_url = -1000;
inline constexpr long nsurl_error_timed_out = -1001;
inline constexpr long nsurl_error_unsupported_url = -1002;
inline constexpr long nsurl_error_cannot_find_host = -1003;
inline constexpr long nsurl_error_cannot_connect_to_host = -1004;
inline constexpr long nsurl_error_network_connection_lost = -1005;
inline constexpr long nsurl_error_dns_lookup_failed = -1006;
inline constexpr long nsurl_error_not_connected_to_internet = -1009;
inline constexpr long nsurl_error_data_not_allowed = -1020;
inline constexpr long nsurl_error_file_does_not_exist = -1100;
inline constexpr long nsurl_error_file_is_directory = -1101;
inline constexpr long nsurl_error_no_permissions_to_read_file = -1102;
// From a failed TLS handshake (-1200) to a refused or missing client
// certificate (-1206), the certificate errors between.
inline constexpr long nsurl_error_secure_connection_failed = -1200;
inline constexpr long nsurl_error_client_certificate_required = -1206;

// WebKitErrorFrameLoadInterruptedByPolicyChange: the host refused the
// navigation or made it a download.
inline constexpr long webkit_error_frame_load_interrupted = 102;

// The failure kind of a failed load from its NSError's domain and code. A
// WebKit error is never the network's: a load it interrupted is cancelled,
// one it cannot show (an unknown type or URL) is no network failure. Any
// other domain counts as a failure to fetch the page.
LoadFailure load_failure_from_foundation(FoundationErrorDomain domain, long code);

} // namespace palvenor
