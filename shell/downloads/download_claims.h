// SPDX-License-Identifier: MIT
#pragma once

#include "shell/downloads/download_name.h"

#include <filesystem>
#include <set>

namespace palvenor {

// The destinations of the downloads still running. The engine creates a
// download's file only some time after its destination is given, so a name
// counts as taken from the moment a download is given it: two downloads of
// report.pdf started together are saved as report.pdf and "report (1).pdf".
// A multiset: a download-start hook may hand two downloads the same path, and
// each claim ends on its own. Main thread only.
class DownloadClaims {
public:
    // One download's hold on its destination, released when it ends.
    class Claim {
    public:
        Claim(DownloadClaims& claims, std::filesystem::path path);
        Claim(const Claim&) = delete;
        Claim& operator=(const Claim&) = delete;
        ~Claim();

    private:
        DownloadClaims& claims_;
        std::filesystem::path path_;
    };

    // Claimed by a running download, or something exists there.
    bool taken(const std::filesystem::path& path,
               const ExistsFunction& exists = something_exists_at) const;

private:
    std::multiset<std::filesystem::path> claimed_;
};

// Downloads on macOS go into "Downloads" in the home folder: the download
// folder settings of a Linux desktop are left out of the environment.
DownloadEnvironment without_desktop_download_settings(DownloadEnvironment environment);

} // namespace palvenor
