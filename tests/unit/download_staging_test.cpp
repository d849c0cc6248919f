// SPDX-License-Identifier: MIT
#include "shell/downloads/download_staging.h"
#include "tests/unit/temporary_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <sys/stat.h>

namespace palvenor {
namespace {

namespace fs = std::filesystem;

void write(const fs::path& path, const std::string& text) {
    std::ofstream(path) << text;
}

std::string read(const fs::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
}

bool nothing_taken(const fs::path& /*path*/) {
    return false;
}

TEST(DownloadStaging, WritesInAPrivateFolderInsideTheDownloadFolderAndRemovesIt) {
    TemporaryFolder downloads;
    fs::path folder;
    {
        auto staging = DownloadStaging::create(downloads.path() / "report.pdf");
        ASSERT_TRUE(staging) << staging.error();
        folder = staging->engine_path().parent_path();
        EXPECT_EQ(folder.parent_path(), downloads.path());
        EXPECT_EQ(staging->engine_path().filename(), "report.pdf");
        struct stat status {};
        ASSERT_EQ(lstat(folder.c_str(), &status), 0);
        EXPECT_TRUE(S_ISDIR(status.st_mode));
        EXPECT_EQ(status.st_mode & 0777, 0700u);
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
    fs::create_symlink(downloads.path() / "missing", downloads.path() / "report (1).pdf");
    const std::set<fs::path> held = {downloads.path() / "report (2).pdf"};

    const auto moved =
        staging->move_into_place([&](const fs::path& path) { return held.contains(path); });

    ASSERT_TRUE(moved) << moved.error();
    EXPECT_EQ(*moved, downloads.path() / "report (3).pdf");
    EXPECT_EQ(read(*moved), "new");
    EXPECT_EQ(read(destination), "old");
    EXPECT_TRUE(fs::is_symlink(downloads.path() / "report (1).pdf"));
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

TEST(DownloadStaging, ReportsAFileTheEngineNeverWrote) {
    TemporaryFolder downloads;
    auto staging = DownloadStaging::create(downloads.path() / "notes.txt");
    ASSERT_TRUE(staging) << staging.error();
    EXPECT_FALSE(staging->move_into_place(nothing_taken));
    EXPECT_FALSE(fs::exists(downloads.path() / "notes.txt"));
}

} // namespace
} // namespace palvenor
