// SPDX-License-Identifier: MIT
#pragma once

#include "shell/downloads/download_notice.h"

#include <gio/gio.h>
#include <webkit2/webkit2.h>

#include <filesystem>
#include <optional>
#include <string>

namespace palvenor::gtk {

// Gives `app` the action of the download notices' "Show in Folder" button,
// which opens the folder of the saved file with the system opener `opener`
// (the file manager, for a folder). Once, before the first notice.
void offer_download_notice_actions(GApplication* app, std::string opener);

// Announces on the desktop, through the default application's notifications,
// that a download was saved at `saved`, with the button that shows its folder.
void announce_download_saved(const std::filesystem::path& saved);

// Announces that the download which was being saved at `destination` (none
// when it had none yet) failed, and why.
void announce_download_failed(const std::optional<std::filesystem::path>& destination,
                              DownloadFailure failure);

// The path the engine saves `download` to, once it has one.
std::optional<std::filesystem::path> download_destination_path(WebKitDownload* download);

// The reason of the engine's download error.
DownloadFailure download_failure_of(const GError* error);

} // namespace palvenor::gtk
