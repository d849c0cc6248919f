// SPDX-License-Identifier: MIT
#include "shell/downloads/download_notice.h"

#include <gtest/gtest.h>

#include <vector>

namespace palvenor {
namespace {

// Checks the wording of the desktop notices for finished and failed downloads. Each test walks a
// table of inputs and compares the whole notice with ==, so a changed word, a missing body or an
// extra one fails. A saved download gives a title alone, built from the last part of the path and
// the name of the folder above it; a failed one gives a title from the name and a body from the
// DownloadFailure value.
TEST(DownloadNotice, SavedNamesTheFileAndItsFolder) {
    const std::vector<std::pair<std::filesystem::path, std::string>> cases = {
        {"/home/ana/Downloads/report.pdf", "report.pdf saved to Downloads"},
        {"/home/ana/Downloads/report (1).pdf", "report (1).pdf saved to Downloads"},
        {"/home/ana/İndirilenler/rapor.pdf", "rapor.pdf saved to İndirilenler"},
        {"/srv/notes", "notes saved to srv"},
        // A file right in the root folder: the folder has no name of its own.
        {"/notes", "notes saved to /"},
    };
    for (const auto& [path, title] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(download_saved_notice(path), (DesktopNotice{title, std::nullopt}));
    }
}

// Name and reason act separately: the reason picks the body, and a missing name changes only the
// title, to "A download failed". The exception is a cancel without a name, which gives
// std::nullopt.
TEST(DownloadNotice, FailedNamesTheFileAndTheReason) {
    struct Case {
        std::optional<std::string> name;
        DownloadFailure failure;
        std::optional<DesktopNotice> notice;
    };
    const std::vector<Case> cases = {
        {"report.pdf", DownloadFailure::network,
         DesktopNotice{"report.pdf was not downloaded",
                       "The connection to the server broke off before the file was complete."}},
        {"report.pdf", DownloadFailure::destination,
         DesktopNotice{"report.pdf was not downloaded",
                       "The file could not be written to the download folder."}},
        {"report.pdf", DownloadFailure::cancelled,
         DesktopNotice{"report.pdf was not downloaded",
                       "The download was stopped before it was complete."}},
        {"report.pdf", DownloadFailure::other,
         DesktopNotice{"report.pdf was not downloaded",
                       "Something went wrong while the file was downloaded."}},
        {std::nullopt, DownloadFailure::network,
         DesktopNotice{"A download failed",
                       "The connection to the server broke off before the file was complete."}},
        // Refused before it had a destination: no notice.
        {std::nullopt, DownloadFailure::cancelled, std::nullopt},
    };
    for (const auto& c : cases) {
        // Four rows share the name report.pdf, so the trace adds the failure's number to tell them
        // apart.
        SCOPED_TRACE(c.name.value_or("no name") + " " +
                     std::to_string(static_cast<int>(c.failure)));
        EXPECT_EQ(download_failed_notice(c.name, c.failure), c.notice);
    }
}

} // namespace
} // namespace palvenor
