// SPDX-License-Identifier: MIT
#include "shell/downloads/download_claims.h"

namespace palvenor {

DownloadClaims::Claim::Claim(DownloadClaims& claims, std::filesystem::path path)
    : claims_(claims)
    , path_(std::move(path)) {
    claims_.claimed_.insert(path_);
}

DownloadClaims::Claim::~Claim() {
    if (const auto found = claims_.claimed_.find(path_); found != claims_.claimed_.end()) {
        claims_.claimed_.erase(found);
    }
}

bool DownloadClaims::taken(const std::filesystem::path& path, const ExistsFunction& exists) const {
    return claimed_.contains(path) || exists(path);
}

DownloadEnvironment without_desktop_download_settings(DownloadEnvironment environment) {
    environment.xdg_download_dir.reset();
    environment.user_dirs.reset();
    return environment;
}

} // namespace palvenor
