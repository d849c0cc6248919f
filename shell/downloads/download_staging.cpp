// SPDX-License-Identifier: MIT
#include "shell/downloads/download_staging.h"

#include "base/file_descriptor.h"
#include "shell/downloads/download_name.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace palvenor {

namespace {

// The engine's temporary file and its backup: "<name>.wkdownload~".
constexpr std::string_view engine_suffix = ".wkdownload~";

// create() builds folder names from this and is_staging_folder_name() recognises them by it; if
// the two differed, leftovers would never be found.
constexpr std::string_view staging_prefix = ".palvenor-download-";
// mkdtemp's "XXXXXX".
constexpr std::size_t staging_random_length = 6;

// The folder at `path` itself (not a link), opened; -1 when it is none.
int open_folder(const std::filesystem::path& path) {
    // The descriptor also carries the flock. O_CLOEXEC keeps it out of programs this process
    // starts, which would otherwise hold the lock on after it is closed here.
    return open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

#if defined(__APPLE__)
int rename_unless_taken(const char* from, const char* to) {
    return renamex_np(from, to, RENAME_EXCL);
}
bool no_replace_unsupported(int error) {
    return error == ENOTSUP || error == EINVAL;
}
#else
int rename_unless_taken(const char* from, const char* to) {
    return renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}
bool no_replace_unsupported(int error) {
    // EINVAL comes from a file system that does not know the flag, ENOSYS from a kernel without
    // the call.
    return error == EINVAL || error == ENOSYS;
}
#endif

// Moves `from` to `to` unless something (even a dangling link) is at `to`.
// 0, or the error: EEXIST when the name is taken.
int rename_without_replacing(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (rename_unless_taken(from.c_str(), to.c_str()) == 0) {
        return 0;
    }
    // Only a missing feature leads on to the fallbacks. EEXIST returns here, so that
    // move_into_place() can try another name.
    if (!no_replace_unsupported(errno)) {
        return errno;
    }
    // A file system without the flag: a hard link fails as well when the
    // name is taken.
    if (link(from.c_str(), to.c_str()) == 0) {
        // Both names now stand for the same file, so dropping the old one completes the move.
        unlink(from.c_str());
        return 0;
    }
    if (!hard_links_unsupported(errno)) {
        return errno;
    }
    // Neither (FAT, exFAT): a copy into a file that only this call creates.
    return copy_without_replacing(from, to);
}

// Writes all of `size` bytes; 0 or the error.
int write_all(int fd, const char* data, std::size_t size) {
    // write() may take fewer bytes than asked, so the loop goes on from where it stopped. A call
    // interrupted by a signal before writing anything is repeated.
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return 0;
}

// Copies every byte of `from` into `to`; 0 or the error.
int copy_contents(int from, int to) {
    std::vector<char> buffer(std::size_t{1} << 16);
    for (;;) {
        const ssize_t got = read(from, buffer.data(), buffer.size());
        if (got == 0) {
            // End of file. Errors that the system delays until data reaches the disk show up in
            // fsync, while the source still exists; the caller removes it only after a 0 from
            // here.
            return fsync(to) == 0 ? 0 : errno;
        }
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        if (const int error = write_all(to, buffer.data(), static_cast<std::size_t>(got))) {
            return error;
        }
    }
}

} // namespace

bool hard_links_unsupported(int error) {
    return error == EPERM || error == ENOTSUP || error == EOPNOTSUPP || error == ENOSYS;
}

// The source is removed last, so a failure at any earlier step leaves the finished download where
// it was.
int copy_without_replacing(const std::filesystem::path& from, const std::filesystem::path& to) {
    const FileDescriptor source(open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (source.get() < 0) {
        return errno;
    }
    struct stat status {};
    if (fstat(source.get(), &status) != 0) {
        return errno;
    }
    // O_EXCL fails on anything at `to`, a dangling link included.
    const FileDescriptor target(open(
        to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, status.st_mode & 0777));
    if (target.get() < 0) {
        return errno;
    }
    if (const int error = copy_contents(source.get(), target.get())) {
        // The exclusive open succeeded, so the partial file being removed is the one created here
        // and not somebody else's.
        unlink(to.c_str());
        return error;
    }
    unlink(from.c_str());
    return 0;
}

std::expected<DownloadStaging, std::string>
DownloadStaging::create(const std::filesystem::path& destination) {
    const auto folder_of_downloads = destination.parent_path();
    std::string pattern = (folder_of_downloads / (std::string(staging_prefix) + "XXXXXX")).string();
    // mkdtemp writes the chosen letters over the X's, so it needs a writable copy that ends in
    // NUL.
    std::vector<char> text(pattern.begin(), pattern.end());
    text.push_back('\0');
    // A new folder, made by this call only, readable by this user only.
    if (mkdtemp(text.data()) == nullptr) {
        return std::unexpected("cannot make a private folder in " + folder_of_downloads.string() +
                               ": " + std::strerror(errno));
    }
    std::filesystem::path folder(text.data());
    const int lock = open_folder(folder);
    // LOCK_NB makes a lock held elsewhere an error at once instead of a wait.
    if (lock < 0 || flock(lock, LOCK_EX | LOCK_NB) != 0) {
        // Kept first, because close() and remove() below may change errno before the message is
        // made.
        const int error = errno;
        if (lock >= 0) {
            close(lock);
        }
        std::error_code ignored;
        std::filesystem::remove(folder, ignored);
        return std::unexpected("cannot lock the private folder " + folder.string() + ": " +
                               std::strerror(error));
    }
    // The engine appends its suffix of 12 bytes to the name it is given, so the name may take 255
    // - 12 = 243. Only the engine's path is shortened; the destination keeps its full name.
    const auto room = max_file_name_bytes - engine_suffix.size();
    auto engine_path = folder / fitted_file_name(destination.filename().string(), room);
    return DownloadStaging(std::move(folder), lock, std::move(engine_path), destination);
}

// Takes over the descriptor `lock`, which the destructor closes.
DownloadStaging::DownloadStaging(std::filesystem::path folder, int lock,
                                 std::filesystem::path engine_path,
                                 std::filesystem::path destination)
    : folder_(std::move(folder))
    , lock_(lock)
    , engine_path_(std::move(engine_path))
    , destination_(std::move(destination)) {}

// The source is left with an empty folder and -1, the two values its destructor tests, so it
// neither deletes the folder nor closes the lock that now belong here. A plain move would not
// promise an empty path.
DownloadStaging::DownloadStaging(DownloadStaging&& other) noexcept
    : folder_(std::exchange(other.folder_, {}))
    , lock_(std::exchange(other.lock_, -1))
    , engine_path_(std::move(other.engine_path_))
    , destination_(std::move(other.destination_)) {}

DownloadStaging::~DownloadStaging() {
    if (!folder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    // Unlocked only once the folder is gone.
    if (lock_ >= 0) {
        close(lock_);
    }
}

// The rename itself decides whether a name is free, so nothing can slip in between a check and the
// move. With report.pdf occupied, n = 1 gives "report (1).pdf"; if `taken` claims that, n = 2
// gives "report (2).pdf"; if the rename then finds that one occupied too, the search goes on at 3.
std::expected<std::filesystem::path, std::string> DownloadStaging::move_into_place(
    const std::function<bool(const std::filesystem::path&)>& taken) const {
    const auto base = destination_.parent_path();
    const auto name = destination_.filename().string();
    auto candidate = destination_;
    for (unsigned long long n = 1;; ++n) {
        const int error = rename_without_replacing(engine_path_, candidate);
        if (error == 0) {
            return candidate;
        }
        // Another name helps only against EEXIST; any other error would just repeat, so it ends
        // the loop.
        if (error != EEXIST) {
            return std::unexpected("cannot move the download to " + candidate.string() + ": " +
                                   std::strerror(error));
        }
        // Numbered from the original name each time, so the numbers do not pile up as "report (1)
        // (1).pdf".
        candidate = base / numbered_file_name(name, n);
        // A name held by another download may not exist on disk yet, and the rename alone would
        // then succeed and take it.
        while (taken(candidate)) {
            candidate = base / numbered_file_name(name, ++n);
        }
    }
}

bool is_staging_folder_name(std::string_view name) {
    // The prefix has 19 characters, so the whole name must have 25, as in
    // ".palvenor-download-aB3x9Z". The check below then sees exactly six.
    if (!name.starts_with(staging_prefix) ||
        name.size() != staging_prefix.size() + staging_random_length) {
        return false;
    }
    return std::ranges::all_of(name.substr(staging_prefix.size()), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

void remove_leftover_staging_folders(const std::filesystem::path& folder) {
    std::error_code error;
    std::vector<std::filesystem::path> leftovers;
    // With the error code, a folder that cannot be opened gives an empty loop. Matches are
    // collected first because removing entries during the walk would leave it unspecified what the
    // iterator still sees.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (is_staging_folder_name(entry.path().filename().string())) {
            leftovers.push_back(entry.path());
        }
    }
    for (const auto& path : leftovers) {
        // Fails for a link or a plain file that merely bears such a name, which is then skipped.
        const int lock = open_folder(path);
        if (lock < 0) {
            continue;
        }
        struct stat status {};
        // A running download holds its folder's lock until the folder is gone.
        if (fstat(lock, &status) == 0 && status.st_uid == getuid() &&
            flock(lock, LOCK_EX | LOCK_NB) == 0) {
            // Removed while this lock is held. A failure is not reported, and the loop goes on to
            // the next folder.
            std::filesystem::remove_all(path, error);
        }
        // Also releases the lock if it was obtained.
        close(lock);
    }
}

} // namespace palvenor
