// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace palvenor {

// Why a download was not saved.
enum class DownloadFailure {
    // The web view has no download-start hook, or the hook refused it.
    refused,
    // A page made more downloads than it may without a user action.
    over_page_limit,
    // The download folder could not be made or read.
    folder,
    // The private folder the engine writes into could not be made.
    staging,
    // The finished file could not be moved into the download folder.
    move,
    // The connection broke off, or the server could not be reached.
    network,
    // The engine could not write the file.
    destination,
    // The engine stopped the download before it was complete.
    cancelled,
    // Another error of the engine.
    engine,
};

// The fixed text of a failure, as it starts the report's description.
std::string_view download_failure_text(DownloadFailure failure);

// The message line that reports a download of `source_url` that was not saved:
// "download not saved: ", the failure's text, the URL and, when there is one,
// ": " and the underlying error's description.
std::string download_failure_line(std::string_view source_url, DownloadFailure failure,
                                  std::string_view detail);

} // namespace palvenor
