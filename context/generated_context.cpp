// SPDX-License-Identifier: MIT
#include "context/generated_context.h"

#include "context/app_constants.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <pthread.h>
#include <source_location>
#include <string_view>

namespace palvenor {

namespace {

// A failure while the context is built ends the process: a header line with
// the thread and the source position, the message line, then abort.
[[noreturn]] void fail(std::string_view message, std::string_view cause,
                       std::source_location where = std::source_location::current()) {
    std::array<char, 64> thread{};
    if (pthread_getname_np(pthread_self(), thread.data(), thread.size()) != 0) {
        // The name is only for display, so a failed lookup leaves it empty and the report still
        // goes out.
        thread[0] = '\0';
    }
    // The views need not end in a null character, so their lengths are passed as the precision.
    std::fprintf(stderr, "thread '%s' failed at %s:%u:%u:\n%.*s: %.*s\n", thread.data(),
                 where.file_name(), static_cast<unsigned>(where.line()),
                 static_cast<unsigned>(where.column()), static_cast<int>(message.size()),
                 message.data(), static_cast<int>(cause.size()), cause.data());
    std::abort();
}

} // namespace

// The parts come in by value and most are moved into place, so a caller that gives up its own
// objects avoids copies.
GeneratedContext::GeneratedContext(AppSettings settings, AppIdentity identity, AssetTable assets,
                                   WindowIcon window_icon, AccessList access_list)
    : settings_(std::move(settings))
    , identity_(std::move(identity))
    , assets_(std::move(assets))
    , window_icon_(window_icon)
    , access_list_(std::move(access_list)) {}

GeneratedContext build_generated_context(AssetTable assets) {
    auto identity = make_app_identity(app_constants::version);
    if (!identity) {
        // The default source position is taken at this call, so the report points here and not
        // into fail.
        fail("the application version is not a semantic version", identity.error());
    }
    // fail does not return, so identity holds a value here and can be moved out. The caller's
    // asset table is passed on unchanged.
    return GeneratedContext(app_settings(), std::move(*identity), std::move(assets),
                            compiled_window_icon(), compiled_access_list());
}

} // namespace palvenor
