// SPDX-License-Identifier: MIT
#pragma once

#include "shell/downloads/page_download_limit.h"

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace palvenor {

// What a web view learnt of a download when the page's navigation became one,
// before the engine asks where to save it.
struct ExpectedDownload {
    // The link's download attribute (empty: the engine's suggestion).
    std::optional<std::string> link_name;
    DownloadInitiator initiator = DownloadInitiator::page;
};

// The downloads a web view's navigations became, by URL, until each starts.
// Only the newest few are kept: a page that makes many that never start
// holds no more than that. Main thread only.
class ExpectedDownloads {
public:
    void expect(std::string url, ExpectedDownload download);
    // The oldest expected download of `url`; taken once.
    std::optional<ExpectedDownload> take(std::string_view url);

private:
    static constexpr std::size_t max_kept = 64;

    std::deque<std::pair<std::string, ExpectedDownload>> expected_;
};

} // namespace palvenor
