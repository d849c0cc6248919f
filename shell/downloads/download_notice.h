// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace palvenor {

// A notification for the desktop: a title, and a body when there is more to say.
struct DesktopNotice {
    std::string title;
    std::optional<std::string> body;

    bool operator==(const DesktopNotice&) const = default;
};

// The label of the notice's button that shows a saved download in the file manager.
inline constexpr std::string_view show_in_folder_label = "Show in Folder";

// The notice of a finished download: "report.pdf saved to Downloads", the
// file's name and its folder's.
DesktopNotice download_saved_notice(const std::filesystem::path& saved);

// Why a download failed, as far as the user can do something about it.
enum class DownloadFailure {
    // The connection broke off, or the server could not be reached.
    network,
    // The file could not be written, or a file took its name meanwhile.
    destination,
    // The download was stopped before it was complete.
    cancelled,
    other,
};

// The notice of a failed download, named by the file it was being saved to
// (none before a destination was chosen), with its reason in the body.
// Nothing for a download that was stopped before it had a destination: the
// program refused it itself, without a question, and has nothing to tell.
std::optional<DesktopNotice> download_failed_notice(const std::optional<std::string>& file_name,
                                                    DownloadFailure failure);

} // namespace palvenor
