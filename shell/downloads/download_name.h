// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace palvenor {

// The values that decide where downloads go, as the process found them.
// Kept apart from their reading so that the rules below are plain functions.
struct DownloadEnvironment {
    // $HOME; unset and empty count alike.
    std::optional<std::string> home = std::nullopt;
    // The home folder of the current account in the user database.
    std::optional<std::string> account_home = std::nullopt;
    // The process's current directory, when it can be read.
    std::optional<std::string> current_directory = std::nullopt;
    // $XDG_DOWNLOAD_DIR.
    std::optional<std::string> xdg_download_dir = std::nullopt;
    // The text of the user's user-dirs.dirs file, when there is one.
    std::optional<std::string> user_dirs = std::nullopt;
};

// Reads the values above from this process: its environment, the user
// database, its current directory and $XDG_CONFIG_HOME/user-dirs.dirs
// (~/.config/user-dirs.dirs when XDG_CONFIG_HOME is unset or not absolute).
DownloadEnvironment current_download_environment();

// The user's home folder: $HOME when set and not empty, else the account's
// home from the user database; absent when neither names one.
std::optional<std::filesystem::path> home_folder(const DownloadEnvironment& environment);

// The download folder that the user configured, if any: $XDG_DOWNLOAD_DIR when
// it is absolute, else the XDG_DOWNLOAD_DIR line of user-dirs.dirs, whose value
// is either absolute or "$HOME/..." (resolved against `home`; without a home
// such a line names nothing).
std::optional<std::filesystem::path>
configured_download_folder(const DownloadEnvironment& environment,
                           const std::optional<std::filesystem::path>& home);

// The folder downloads are saved into: the configured download folder, else
// "Downloads" in the home folder, else the current directory itself, else empty
// (the file name alone).
std::filesystem::path download_base_folder(const DownloadEnvironment& environment);

// The name given to a download whose name reduces to nothing.
inline constexpr std::string_view fallback_download_name = "download";

// The one cleaning of every download name, whatever it came from (a link's
// download attribute, Content-Disposition, the URL's last segment, the
// engine's suggestion for a blob: or data: URL): only the part after the last
// "/" or "\\" is kept, so no name reaches outside the download folder; every
// byte that is not UTF-8, every control character (NUL included), every
// format character (bidirectional overrides, zero-width marks...) and line or
// paragraph separator becomes "_"; leading dots and spaces go, so that no
// download is hidden; a name that is then empty becomes
// `fallback_download_name`; and the name is fitted to the file system's
// limit (fitted_file_name).
std::string clean_download_name(std::string_view name);

// The name to save a download under: its link's download attribute when that
// names one, else the engine's suggestion; cleaned.
std::string chosen_download_name(const std::optional<std::string>& link_name,
                                 std::string_view suggested_name);

// Whether something (a file, a folder, a dangling symbolic link...) exists at a path.
using ExistsFunction = std::function<bool(const std::filesystem::path&)>;

// True when a file-status query of the path itself (not following a final
// symbolic link) succeeds.
bool something_exists_at(const std::filesystem::path& path);

// The longest file name most file systems take, in bytes.
inline constexpr std::size_t max_file_name_bytes = 255;

// `name` cut to at most `max_bytes` bytes, so that the file system takes it:
// the extension stays (the name from its first dot, or failing that from its
// last, as far as it takes at most half of the room) and the part before it
// is cut, never inside a UTF-8 character. A name that fits is unchanged.
std::string fitted_file_name(std::string_view name, std::size_t max_bytes = max_file_name_bytes);

// The n-th variant of `name`: the name itself for 0, else the stem (the name
// up to its first dot) with " (n)" and the rest of the name, so that
// report.pdf becomes "report (1).pdf" and archive.tar.gz "archive
// (1).tar.gz"; fitted to `max_bytes` (the stem gives way to the number).
std::string numbered_file_name(std::string_view name, unsigned long long n,
                               std::size_t max_bytes = max_file_name_bytes);

// The first free path for `name` in `base`: the first of its numbered
// variants at which nothing exists. `name` must be a clean one (see
// clean_download_name).
std::filesystem::path free_download_path(const std::filesystem::path& base, std::string_view name,
                                         const ExistsFunction& exists = something_exists_at);

// Where to save one download: the base folder (created when missing), made
// absolute against the current directory where it is relative, joined with the
// first free variant of the cleaned name. An error when the folder cannot be
// created; the download is then not started.
std::expected<std::filesystem::path, std::string>
download_destination(const DownloadEnvironment& environment, std::string_view name,
                     const ExistsFunction& exists = something_exists_at);

} // namespace palvenor
