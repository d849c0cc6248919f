// SPDX-License-Identifier: MIT
#pragma once

#include "shell/downloads/download_failure.h"

#include <glib.h>

namespace palvenor::gtk {

// The core's reason for the engine's download error.
DownloadFailure download_failure_of(const GError* error);

} // namespace palvenor::gtk
