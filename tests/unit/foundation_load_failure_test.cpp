// SPDX-License-Identifier: MIT
#include "shell/macos/foundation_load_failure.h"

#include <gtest/gtest.h>

#include <vector>

namespace palvenor {
namespace {

// Checks how the domain and code of a Foundation error become a LoadFailure. In the URL loading
// domain single codes and one range have kinds of their own, and the other codes tried give
// other_network. not_network stands for loads that failed without the network being at fault, such
// as a malformed URL or a missing file. The webkit domain has its own numbers, so a code means
// something only together with its domain.
TEST(FoundationLoadFailure, EachErrorGivesItsKind) {
    struct Case {
        FoundationErrorDomain domain;
        long code;
        LoadFailure expected;
    };
    using enum FoundationErrorDomain;
    // The TLS range runs from -1200 down to -1206 with both ends included, so -1207 already gives
    // other_network. An interrupted frame load counts as cancelled only in the webkit domain;
    // under other the same code gives other_network.
    const std::vector<Case> cases = {
        {url_loading, nsurl_error_cancelled, LoadFailure::cancelled},
        {url_loading, nsurl_error_bad_url, LoadFailure::not_network},
        {url_loading, nsurl_error_unsupported_url, LoadFailure::not_network},
        {url_loading, nsurl_error_file_does_not_exist, LoadFailure::not_network},
        {url_loading, nsurl_error_file_is_directory, LoadFailure::not_network},
        {url_loading, nsurl_error_no_permissions_to_read_file, LoadFailure::not_network},
        {url_loading, nsurl_error_not_connected_to_internet, LoadFailure::no_route},
        {url_loading, nsurl_error_data_not_allowed, LoadFailure::no_route},
        {url_loading, nsurl_error_cannot_find_host, LoadFailure::name_not_resolved},
        {url_loading, nsurl_error_dns_lookup_failed, LoadFailure::name_not_resolved},
        {url_loading, nsurl_error_cannot_connect_to_host, LoadFailure::connection_refused},
        {url_loading, nsurl_error_network_connection_lost, LoadFailure::connection_reset},
        {url_loading, nsurl_error_timed_out, LoadFailure::timed_out},
        // The TLS range, its ends and the untrusted certificate between.
        {url_loading, -1200, LoadFailure::tls},
        {url_loading, -1202, LoadFailure::tls},
        {url_loading, -1206, LoadFailure::tls},
        // Just outside it.
        {url_loading, -1103, LoadFailure::other_network},
        {url_loading, -1207, LoadFailure::other_network},
        // A bad server response.
        {url_loading, -1011, LoadFailure::other_network},
        {webkit, webkit_error_frame_load_interrupted, LoadFailure::cancelled},
        // WebKit cannot show the type or the URL.
        {webkit, 100, LoadFailure::not_network},
        {webkit, 101, LoadFailure::not_network},
        // The same codes in another domain say nothing of their own.
        {other, nsurl_error_cancelled, LoadFailure::other_network},
        {other, webkit_error_frame_load_interrupted, LoadFailure::other_network},
    };
    for (const auto& c : cases) {
        // The domain is traced along with the code because some codes stand in the table under two
        // domains with different results.
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.domain) << " " << c.code);
        EXPECT_EQ(load_failure_from_foundation(c.domain, c.code), c.expected);
    }
}

} // namespace
} // namespace palvenor
