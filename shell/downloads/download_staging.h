// SPDX-License-Identifier: MIT
#pragma once

#include <expected>
#include <filesystem>
#include <functional>
#include <string>

namespace palvenor {

// Where the engine writes one download before it is in place. An engine may
// write a temporary file beside its destination (WebKitGTK writes
// "<name>.wkdownload"), follow a symbolic link it finds there and rename over
// the destination, so it never writes into the download folder itself: it writes into a fresh
// private folder (mode 0700) in the download folder, on the same file system, and the finished file
// is moved into the download folder without replacing anything.
class DownloadStaging {
public:
    // Makes the private folder for a download to be saved as `destination`.
    static std::expected<DownloadStaging, std::string>
    create(const std::filesystem::path& destination);

    DownloadStaging(DownloadStaging&& other) noexcept;
    DownloadStaging& operator=(DownloadStaging&&) = delete;
    DownloadStaging(const DownloadStaging&) = delete;
    DownloadStaging& operator=(const DownloadStaging&) = delete;
    // Removes the private folder with whatever the engine left in it.
    ~DownloadStaging();

    // The path to hand the engine.
    const std::filesystem::path& engine_path() const { return engine_path_; }

    // Moves the finished file into the download folder: at the destination,
    // or at the next free variant of its name when something is there by now
    // (`taken` also names the ones other downloads hold). Never replaces an
    // entry, never follows a link. Gives where the file went.
    std::expected<std::filesystem::path, std::string>
    move_into_place(const std::function<bool(const std::filesystem::path&)>& taken) const;

private:
    DownloadStaging(std::filesystem::path folder, std::filesystem::path engine_path,
                    std::filesystem::path destination);

    std::filesystem::path folder_;
    std::filesystem::path engine_path_;
    std::filesystem::path destination_;
};

} // namespace palvenor
