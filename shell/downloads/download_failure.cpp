// SPDX-License-Identifier: MIT
#include "shell/downloads/download_failure.h"

namespace palvenor {

namespace {

// A data: URL may carry the whole file: the report names only its start.
constexpr std::size_t max_reported_url_bytes = 200;

} // namespace

std::string_view download_failure_text(DownloadFailure failure) {
    switch (failure) {
    case DownloadFailure::refused:
        return "the web view refused it";
    case DownloadFailure::over_page_limit:
        return "the page made too many downloads without a user action";
    case DownloadFailure::folder:
        return "the download folder cannot be used";
    case DownloadFailure::staging:
        return "no private folder for it";
    case DownloadFailure::move:
        return "the finished file cannot be moved into place";
    case DownloadFailure::network:
        return "the connection broke off";
    case DownloadFailure::destination:
        return "the file cannot be written";
    case DownloadFailure::cancelled:
        return "the engine stopped it";
    case DownloadFailure::engine:
        break;
    }
    return "the engine failed";
}

std::string download_failure_line(std::string_view source_url, DownloadFailure failure,
                                  std::string_view detail) {
    std::string line = "download not saved: ";
    line += download_failure_text(failure);
    line += " (";
    line += source_url.substr(0, max_reported_url_bytes);
    line += source_url.size() > max_reported_url_bytes ? "...)" : ")";
    if (!detail.empty()) {
        line += ": ";
        line += detail;
    }
    return line;
}

} // namespace palvenor
