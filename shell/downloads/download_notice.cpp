// SPDX-License-Identifier: MIT
#include "shell/downloads/download_notice.h"

namespace palvenor {

namespace {

// A value that matches no enumerator also ends at the general sentence after the switch.
std::string reason(DownloadFailure failure) {
    switch (failure) {
    case DownloadFailure::network:
        return "The connection to the server broke off before the file was complete.";
    case DownloadFailure::destination:
        return "The file could not be written to the download folder.";
    case DownloadFailure::cancelled:
        return "The download was stopped before it was complete.";
    case DownloadFailure::other:
        break;
    }
    return "Something went wrong while the file was downloaded.";
}

} // namespace

DesktopNotice download_saved_notice(const std::filesystem::path& saved) {
    // Only the last part of the folder is shown: /data/Downloads/a.pdf gives "a.pdf saved to
    // Downloads". For /a.pdf the parent is "/", whose filename() is empty, so the whole parent
    // path is shown.
    const auto folder = saved.parent_path().filename();
    return {.title = saved.filename().string() + " saved to " +
                     (folder.empty() ? saved.parent_path() : folder).string(),
            .body = std::nullopt};
}

std::optional<DesktopNotice> download_failed_notice(const std::optional<std::string>& file_name,
                                                    DownloadFailure failure) {
    // Both conditions are needed for silence: a cancelled download that has a name still gets a
    // notice, and so does a network failure without one, titled "A download failed".
    if (!file_name && failure == DownloadFailure::cancelled) {
        return std::nullopt;
    }
    return DesktopNotice{.title = file_name ? *file_name + " was not downloaded"
                                            : std::string("A download failed"),
                         .body = reason(failure)};
}

} // namespace palvenor
