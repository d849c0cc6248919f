// SPDX-License-Identifier: MIT
#pragma once

#include <expected>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace palvenor {

// Where the engine writes one download before it is in place. An engine may
// write a temporary file beside its destination (WebKitGTK writes
// "<name>.wkdownload"), follow a symbolic link it finds there and rename over
// the destination, so it never writes into the download folder itself: it writes into a fresh
// private folder (mode 0700) in the download folder, on the same file system, and the finished file
// is moved into the download folder without replacing anything. While the
// download runs its folder is held open under an exclusive lock (flock), so
// that remove_leftover_staging_folders() of any run leaves it alone.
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

    const std::filesystem::path& folder() const { return folder_; }

    // The path to hand the engine.
    const std::filesystem::path& engine_path() const { return engine_path_; }

    // Moves the finished file into the download folder: at the destination,
    // or at the next free variant of its name when something is there by now
    // (`taken` also names the ones other downloads hold). Never replaces an
    // entry, never follows a link. Gives where the file went.
    std::expected<std::filesystem::path, std::string>
    move_into_place(const std::function<bool(const std::filesystem::path&)>& taken) const;

private:
    DownloadStaging(std::filesystem::path folder, int lock, std::filesystem::path engine_path,
                    std::filesystem::path destination);

    std::filesystem::path folder_;
    // The open folder, locked; -1 once moved from.
    int lock_;
    std::filesystem::path engine_path_;
    std::filesystem::path destination_;
};

// Whether a hard link failed with `error` because the file system has none
// (FAT and exFAT, for one), rather than because the name was taken.
bool hard_links_unsupported(int error);

// Where a file system can neither rename without replacing nor make hard
// links: copies `from` into a new file at `to` that nothing else can have
// created (O_EXCL, never through a link), then removes `from`. 0, or the
// error: EEXIST when something is at `to`; on a failed copy `to` is removed.
int copy_without_replacing(const std::filesystem::path& from, const std::filesystem::path& to);

// Whether `name` is that of a private folder: ".palvenor-download-" and the
// six letters or digits that mkdtemp fills in.
bool is_staging_folder_name(std::string_view name);

// Removes the private folders that earlier runs left in `folder` when they
// ended without cleaning up (a crash, SIGKILL), and only those: directories
// (not links) with a staging folder's name, owned by this user and locked by
// no running download of any process. Errors leave a folder where it is.
void remove_leftover_staging_folders(const std::filesystem::path& folder);

} // namespace palvenor
