// SPDX-License-Identifier: MIT
#include "shell/gtk/engine_errors.h"

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <webkit2/webkit2.h>

#include <vector>

namespace palvenor::gtk {
namespace {

// A GLib error code has a meaning only together with its domain, so the tables below carry the two
// as one value and build the full GError from it in the loop.
struct EngineError {
    GQuark domain;
    int code;
};

// The same WebKit download error that counts as a network failure in the download test below is
// expected here as not_network, so the two mappings have to stay separate.
TEST(EngineErrors, EachFailedLoadGivesItsKind) {
    struct Case {
        EngineError error;
        LoadFailure expected;
    };
    // The domain macros are calls that return a quark at run time, so this table cannot be
    // constexpr.
    const std::vector<Case> cases = {
        {{WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED}, LoadFailure::cancelled},
        {{WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL}, LoadFailure::not_network},
        {{WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_FILE_DOES_NOT_EXIST},
         LoadFailure::not_network},
        {{WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_TRANSPORT}, LoadFailure::other_network},
        // Loads the program ended on purpose are no network failure.
        {{WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE},
         LoadFailure::not_network},
        {{WEBKIT_PLUGIN_ERROR, WEBKIT_PLUGIN_ERROR_FAILED}, LoadFailure::not_network},
        {{WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_NETWORK}, LoadFailure::not_network},
        {{G_RESOLVER_ERROR, G_RESOLVER_ERROR_NOT_FOUND}, LoadFailure::name_not_resolved},
        {{G_TLS_ERROR, G_TLS_ERROR_BAD_CERTIFICATE}, LoadFailure::tls},
        {{G_IO_ERROR, G_IO_ERROR_CANCELLED}, LoadFailure::cancelled},
        {{G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED}, LoadFailure::connection_refused},
        {{G_IO_ERROR, G_IO_ERROR_CONNECTION_CLOSED}, LoadFailure::connection_reset},
        {{G_IO_ERROR, G_IO_ERROR_NOT_CONNECTED}, LoadFailure::connection_reset},
        {{G_IO_ERROR, G_IO_ERROR_TIMED_OUT}, LoadFailure::timed_out},
        {{G_IO_ERROR, G_IO_ERROR_NETWORK_UNREACHABLE}, LoadFailure::no_route},
        {{G_IO_ERROR, G_IO_ERROR_PROXY_FAILED}, LoadFailure::proxy_failed},
        {{G_IO_ERROR, G_IO_ERROR_PROXY_AUTH_FAILED}, LoadFailure::proxy_failed},
        {{G_IO_ERROR, G_IO_ERROR_PROXY_NEED_AUTH}, LoadFailure::proxy_failed},
        {{G_IO_ERROR, G_IO_ERROR_PROXY_NOT_ALLOWED}, LoadFailure::proxy_failed},
        {{G_IO_ERROR, G_IO_ERROR_FAILED}, LoadFailure::other_network},
        // A code of one domain means nothing in another.
        {{G_FILE_ERROR, G_IO_ERROR_CANCELLED}, LoadFailure::other_network},
    };
    for (const auto& [engine_error, expected] : cases) {
        // The rows share one expectation line, so the trace adds the domain's name and the numeric
        // code to tell which row failed.
        SCOPED_TRACE(testing::Message()
                     << g_quark_to_string(engine_error.domain) << " " << engine_error.code);
        // GError's message field is a non-const pointer, hence the cast. The error lives on the
        // stack and must not go to g_error_free, which would try to free the literal.
        const GError error{engine_error.domain, engine_error.code, const_cast<gchar*>("")};
        EXPECT_EQ(load_failure_of(&error), expected);
    }
}

// The last row puts a download code into WebKit's network domain. A mapping that looked at the
// code alone would answer network; the expected answer is engine, the same as for a null error.
TEST(EngineErrors, EachFailedDownloadGivesItsKind) {
    struct Case {
        EngineError error;
        DownloadFailure expected;
    };
    const std::vector<Case> cases = {
        {{WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_NETWORK}, DownloadFailure::network},
        {{WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_DESTINATION}, DownloadFailure::destination},
        {{WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER},
         DownloadFailure::cancelled},
        {{WEBKIT_NETWORK_ERROR, WEBKIT_DOWNLOAD_ERROR_NETWORK}, DownloadFailure::engine},
    };
    // The structured binding follows the order of Case's fields: the error first, then the kind
    // expected for it.
    for (const auto& [engine_error, expected] : cases) {
        SCOPED_TRACE(testing::Message()
                     << g_quark_to_string(engine_error.domain) << " " << engine_error.code);
        const GError error{engine_error.domain, engine_error.code, const_cast<gchar*>("")};
        // EXPECT rather than ASSERT lets the remaining rows and the null check after the loop run
        // when one row fails.
        EXPECT_EQ(download_failure_of(&error), expected);
    }
    // The engine's "failed" without an error is still a failure of its own.
    EXPECT_EQ(download_failure_of(nullptr), DownloadFailure::engine);
}

} // namespace
} // namespace palvenor::gtk
