// SPDX-License-Identifier: MIT
#pragma once

#include "shell/downloads/download_failure.h"
#include "shell/recovery/load_recovery.h"

#include <glib.h>

namespace palvenor::gtk {

// The engine's and GIO's errors in the core's terms: the counterpart of
// shell/macos/foundation_load_failure.h and foundation_download_failure.h,
// which read NSError.

// Why a top-frame load failed, from the error of "load-failed".
LoadFailure load_failure_of(const GError* error);

// Why a download failed, from the error of the download's "failed".
DownloadFailure download_failure_of(const GError* error);

} // namespace palvenor::gtk
