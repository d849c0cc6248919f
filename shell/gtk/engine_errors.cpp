// SPDX-License-Identifier: MIT
#include "shell/gtk/engine_errors.h"

#include <webkit2/webkit2.h>

namespace palvenor::gtk {

DownloadFailure download_failure_of(const GError* error) {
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
