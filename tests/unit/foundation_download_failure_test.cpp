// SPDX-License-Identifier: MIT
#include "shell/macos/foundation_download_failure.h"

#include <gtest/gtest.h>

#include <vector>

namespace palvenor {
namespace {

// Checks how the domain and code of a Foundation error become a DownloadFailure. In the URL
// loading domain the code separates a cancel, a broken connection and a file that cannot be
// written, and the remaining codes tried give engine. The same numbers under webkit or other give
// engine too, so the domain has to be looked at before the code.
TEST(FoundationDownloadFailure, TellsTheNetworkTheFileAndACancelApart) {
    struct Case {
        FoundationErrorDomain domain;
        long code;
        DownloadFailure failure;
    };
    const auto url = FoundationErrorDomain::url_loading;
    const std::vector<Case> cases = {
        {url, nsurl_error_cancelled, DownloadFailure::cancelled},
        {url, nsurl_error_network_connection_lost, DownloadFailure::network},
        {url, nsurl_error_timed_out, DownloadFailure::network},
        {url, nsurl_error_not_connected_to_internet, DownloadFailure::network},
        {url, nsurl_error_cannot_create_file, DownloadFailure::destination},
        {url, nsurl_error_cannot_write_to_file, DownloadFailure::destination},
        {url, -3004, DownloadFailure::engine},
        {url, nsurl_error_bad_url, DownloadFailure::engine},
        {FoundationErrorDomain::webkit, nsurl_error_cancelled, DownloadFailure::engine},
        {FoundationErrorDomain::other, nsurl_error_timed_out, DownloadFailure::engine},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(download_failure_from_foundation(c.domain, c.code), c.failure) << c.code;
    }
}

} // namespace
} // namespace palvenor
