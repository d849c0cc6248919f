// SPDX-License-Identifier: MIT
#include "shell/downloads/download_staging.h"
#include "tests/unit/temporary_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace palvenor {
namespace {

namespace fs = std::filesystem;

// Exercises the staging of a download on real temporary folders. DownloadStaging::create makes a
// private folder beside the destination, the engine writes to engine_path(), move_into_place gives
// the file its final name without replacing anything, and the folder goes when the object does.
// The tests play the engine by writing to that path themselves and then look at the disk. The rest
// covers the copy used as a last resort, the errno values that lead to it, and the removal of
// folders that earlier runs left.
void write(const fs::path& path, const std::string& text) {
    std::ofstream(path) << text;
}

// A file that cannot be opened reads as an empty string, so a comparison with expected text fails
// instead of throwing.
std::string read(const fs::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
}

// With this check no other download holds a name, so only what is on disk can make one taken.
bool nothing_taken(const fs::path& /*path*/) {
    return false;
}

TEST(DownloadStaging, WritesInAPrivateFolderInsideTheDownloadFolderAndRemovesIt) {
    TemporaryFolder downloads;
    // Declared outside the block so that the path can still be looked up once the staging object
    // is gone.
    fs::path folder;
    {
        auto staging = DownloadStaging::create(downloads.path() / "report.pdf");
        ASSERT_TRUE(staging) << staging.error();
        folder = staging->engine_path().parent_path();
        EXPECT_EQ(folder.parent_path(), downloads.path());
        EXPECT_EQ(staging->engine_path().filename(), "report.pdf");
        struct stat status {};
        // lstat does not follow links, so a symbolic link standing in for the folder would fail
        // the S_ISDIR check.
        ASSERT_EQ(lstat(folder.c_str(), &status), 0);
        EXPECT_TRUE(S_ISDIR(status.st_mode));
        EXPECT_EQ(status.st_mode & 0777, 0700u);
        // Leaves the folder non-empty, so the check after the block also shows that its contents
        // are removed with it.
        write(staging->engine_path(), "partial");
    }
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder)));
}

TEST(DownloadStaging, FailsWhenTheDownloadFolderIsMissing) {
    TemporaryFolder downloads;
    EXPECT_FALSE(DownloadStaging::create(downloads.path() / "gone" / "report.pdf"));
}

TEST(DownloadStaging, MovesTheFileInUnderTheFirstNameNothingHolds) {
    TemporaryFolder downloads;
    const auto destination = downloads.path() / "report.pdf";
    auto staging = DownloadStaging::create(destination);
    ASSERT_TRUE(staging) << staging.error();
    write(staging->engine_path(), "new");
    // Meanwhile a file, a dangling link and a name another download holds.
    write(destination, "old");
    // fs::exists follows links and would report this name as free, yet moving a file onto it would
    // replace the link.
    fs::create_symlink(downloads.path() / "missing", downloads.path() / "report (1).pdf");
    const std::set<fs::path> held = {downloads.path() / "report (2).pdf"};

    // Traced through: report.pdf is a file, (1) is a link and (2) is taken only according to the
    // callback, with nothing on disk, so (3) is the first name that passes both checks.
    const auto moved =
        staging->move_into_place([&](const fs::path& path) { return held.contains(path); });

    ASSERT_TRUE(moved) << moved.error();
    EXPECT_EQ(*moved, downloads.path() / "report (3).pdf");
    EXPECT_EQ(read(*moved), "new");
    EXPECT_EQ(read(destination), "old");
    EXPECT_TRUE(fs::is_symlink(downloads.path() / "report (1).pdf"));
    // Writing through the dangling link would have created its target.
    EXPECT_FALSE(fs::exists(downloads.path() / "missing"));
}

TEST(DownloadStaging, MovesTheFileToItsDestinationWhenItIsFree) {
    TemporaryFolder downloads;
    const auto destination = downloads.path() / "notes.txt";
    auto staging = DownloadStaging::create(destination);
    ASSERT_TRUE(staging) << staging.error();
    write(staging->engine_path(), "text");

    const auto moved = staging->move_into_place(nothing_taken);

    ASSERT_TRUE(moved) << moved.error();
    EXPECT_EQ(*moved, destination);
    EXPECT_EQ(read(destination), "text");
}

// A successful create says nothing about the file itself: with nothing at engine_path() the move
// has to return an error and must not leave an empty file under the final name.
TEST(DownloadStaging, ReportsAFileTheEngineNeverWrote) {
    TemporaryFolder downloads;
    auto staging = DownloadStaging::create(downloads.path() / "notes.txt");
    ASSERT_TRUE(staging) << staging.error();
    EXPECT_FALSE(staging->move_into_place(nothing_taken));
    EXPECT_FALSE(fs::exists(downloads.path() / "notes.txt"));
}

// The way a file is moved in on a file system without RENAME_NOREPLACE
// (RENAME_EXCL) and without hard links.
TEST(DownloadStaging, CopiesWithoutReplacingWhereNothingElseWorks) {
    enum class AtTarget { nothing, file, dangling_link, folder };
    for (const auto at :
         {AtTarget::nothing, AtTarget::file, AtTarget::dangling_link, AtTarget::folder}) {
        SCOPED_TRACE(static_cast<int>(at));
        TemporaryFolder folder;
        const auto from = folder.path() / "staged";
        const auto to = folder.path() / "report.pdf";
        const auto pointed = folder.path() / "pointed-to";
        // Large enough that a copy working in smaller blocks has to loop; a copy cut short shows
        // in the comparison of the contents.
        write(from, std::string(200'000, 'r'));
        // Set by hand so that the umask has no say. 0640 differs from the usual 0644 and 0600, so
        // finding it on the target shows that the mode was carried over.
        ASSERT_EQ(chmod(from.c_str(), 0640), 0);
        switch (at) {
        case AtTarget::nothing:
            break;
        case AtTarget::file:
            write(to, "mine");
            break;
        case AtTarget::dangling_link:
            fs::create_symlink(pointed, to);
            break;
        case AtTarget::folder:
            fs::create_directory(to);
            break;
        }

        const int error = copy_without_replacing(from, to);

        if (at == AtTarget::nothing) {
            EXPECT_EQ(error, 0);
            EXPECT_EQ(read(to), std::string(200'000, 'r'));
            EXPECT_EQ(fs::status(to).permissions(), fs::perms(0640));
            EXPECT_FALSE(fs::exists(from));
            continue;
        }
        // When the name is taken the staged file must survive, since the caller still needs it to
        // try another name.
        EXPECT_EQ(error, EEXIST);
        EXPECT_TRUE(fs::exists(from));
        // The link's target must not appear: that would mean the copy had opened the name through
        // the link.
        EXPECT_FALSE(fs::exists(pointed));
        if (at == AtTarget::file) {
            EXPECT_EQ(read(to), "mine");
        }
    }
}

// The first group says that links cannot be made here at all, so a copy is the way on. The second
// holds failures of another kind: EEXIST, for instance, means the name is taken. ENOTSUP and
// EOPNOTSUPP are one number on Linux but differ on macOS, hence both.
TEST(DownloadStaging, FallsBackToACopyOnlyWhereHardLinksAreMissing) {
    for (const int error : {EPERM, ENOTSUP, EOPNOTSUPP, ENOSYS}) {
        EXPECT_TRUE(hard_links_unsupported(error)) << error;
    }
    for (const int error : {EEXIST, ENOENT, EACCES, EXDEV, ENOSPC}) {
        EXPECT_FALSE(hard_links_unsupported(error)) << error;
    }
}

TEST(DownloadStaging, KnowsItsOwnFolderNames) {
    // A name fits when the exact prefix is followed by exactly six ASCII letters or digits.
    // ".palvenor-downloads-Ab12C" is as long as a valid name, 25 characters, so a check of the
    // length alone would let it through.
    const std::vector<std::pair<std::string, bool>> cases = {
        {".palvenor-download-Ab12Cd", true},
        {".palvenor-download-000000", true},
        {".palvenor-download-Ab12C", false},
        {".palvenor-download-Ab12Cde", false},
        {".palvenor-download-Ab12C!", false},
        {".palvenor-download-Ab 2Cd", false},
        {"palvenor-download-Ab12Cd", false},
        {".palvenor-downloads-Ab12C", false},
        {"report.pdf", false},
    };
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(is_staging_folder_name(name), expected) << name;
    }
}

TEST(DownloadStaging, RemovesOnlyTheFoldersEarlierRunsLeft) {
    TemporaryFolder downloads;
    TemporaryFolder outside;
    const auto& folder = downloads.path();
    const auto left = folder / ".palvenor-download-Ab12Cd";
    fs::create_directory(left);
    write(left / "report.pdf.wkdownload", "half");
    // A running download's folder, of this process or another.
    auto running = DownloadStaging::create(folder / "running.bin");
    ASSERT_TRUE(running) << running.error();
    // Names of the user's own, and a link to a folder elsewhere.
    fs::create_directory(folder / ".palvenor-download-abc");
    write(folder / ".palvenor-download-File00", "mine");
    write(outside.path() / "keep", "outside");
    fs::create_directory_symlink(outside.path(), folder / ".palvenor-download-Link00");
    // Another user's folder, where the test may make one.
    const auto foreign = folder / ".palvenor-download-Other0";
    fs::create_directory(foreign);
    // Giving a folder away normally takes root. As root the folder then belongs to another user
    // and must stay; otherwise it is still the test's own and must be removed like any leftover.
    // The last check compares with has_foreign to cover both.
    const bool has_foreign = getuid() == 0 && chown(foreign.c_str(), 65534, 65534) == 0;

    remove_leftover_staging_folders(folder);

    EXPECT_FALSE(fs::exists(fs::symlink_status(left)));
    // This folder belongs to a live DownloadStaging object; removing it would take away the file
    // of a download still under way.
    EXPECT_TRUE(fs::is_directory(running->folder()));
    EXPECT_TRUE(fs::is_directory(folder / ".palvenor-download-abc"));
    EXPECT_EQ(read(folder / ".palvenor-download-File00"), "mine");
    EXPECT_TRUE(fs::is_symlink(folder / ".palvenor-download-Link00"));
    // A removal that followed the link would have emptied a folder outside the download folder.
    EXPECT_EQ(read(outside.path() / "keep"), "outside");
    EXPECT_EQ(fs::exists(foreign), has_foreign);
}

} // namespace
} // namespace palvenor
