// SPDX-License-Identifier: MIT
#pragma once

#include "shell/downloads/download_failure.h"
#include "shell/macos/foundation_load_failure.h"

namespace palvenor {

// NSURLError's codes of a download's file.
inline constexpr long nsurl_error_cannot_create_file = -3000;
inline constexpr long nsurl_error_cannot_open_file = -3001;
inline constexpr long nsurl_error_cannot_close_file = -3002;
inline constexpr long nsurl_error_cannot_write_to_file = -3003;

// The core's reason for a failed WKDownload from its NSError's domain and code.
DownloadFailure download_failure_from_foundation(FoundationErrorDomain domain, long code);

} // namespace palvenor
