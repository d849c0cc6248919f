// SPDX-License-Identifier: MIT
#include "shell/downloads/expected_downloads.h"

#include <algorithm>

namespace palvenor {

void ExpectedDownloads::expect(std::string url, ExpectedDownload download) {
    // Each call adds one entry and a full queue first drops its oldest, so the size never passes
    // max_kept.
    if (expected_.size() == max_kept) {
        expected_.pop_front();
    }
    expected_.emplace_back(std::move(url), std::move(download));
}

std::optional<ExpectedDownload> ExpectedDownloads::take(std::string_view url) {
    // Entries are in order of arrival, so the first match is the oldest when a URL was expected
    // twice.
    const auto found = std::ranges::find(
        expected_, url, [](const auto& entry) { return std::string_view(entry.first); });
    if (found == expected_.end()) {
        return std::nullopt;
    }
    // Moved out first, since erase() destroys the entry.
    auto download = std::move(found->second);
    expected_.erase(found);
    return download;
}

} // namespace palvenor
