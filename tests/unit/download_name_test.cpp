// SPDX-License-Identifier: MIT
#include "shell/downloads/download_name.h"
#include "tests/unit/temporary_folder.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <stdlib.h>
#include <string>
#include <vector>

namespace palvenor {
namespace {

namespace fs = std::filesystem;

using namespace std::string_literals;

// Checks how a download gets its path: a name is chosen and cleaned, shortened to fit, numbered if
// taken, and placed in a base folder found from the environment. Most tests drive one step with a
// table and made-up existence checks, so they need no disk. The last ones run the whole chain in
// temporary folders, where this helper creates the files that get in the way.
void touch(const fs::path& path) {
    std::ofstream(path) << "x";
}

// Existing holds bare file names; the test puts them in the base folder when it is asked whether a
// path is taken.
struct FreeNameCase {
    std::string name;
    std::set<std::string> existing;
    std::string expected;
};

// The limit counts bytes, not characters, and an n of 0 means that no number is added.
struct FitCase {
    std::string name;
    std::size_t max_bytes;
    unsigned long long n;
    std::string expected;
};

TEST(DownloadNameFit, ShortensKeepingTheExtensionAndWholeCharacters) {
    const std::string a250(250, 'a');
    const std::string e3 = "\xC3\xA9"; // é, two bytes
    // The number and the extension are taken out of the limit before the stem. For n 12 and 255
    // bytes, " (12)" takes 5 and ".pdf" 4, which leaves 246. With a limit of 12, ".tar.gz" takes
    // 7, more than half, so only ".gz" is held and 9 bytes remain for "archive.t".
    const std::vector<FitCase> cases{
        // Names that fit are unchanged; numbering goes before the first dot.
        {"report.pdf", 255, 0, "report.pdf"},
        {"report.pdf", 255, 2, "report (2).pdf"},
        {"archive.tar.gz", 14, 0, "archive.tar.gz"},
        // The stem gives way; the extension from the first dot stays where it
        // takes at most half of the room, else the one from the last dot.
        {"archive.tar.gz", 12, 0, "archive.t.gz"},
        {a250 + ".pdf", 255, 0, a250 + ".pdf"},
        {a250 + ".tar.gz", 255, 0, std::string(248, 'a') + ".tar.gz"},
        {a250 + ".pdf", 255, 12, std::string(246, 'a') + " (12).pdf"},
        // An extension from the first dot that is too long: the last one stays.
        {"a." + a250 + ".pdf", 20, 0, "a.aaaaaaaaaaaaaa.pdf"},
        // None short enough: the end of the name is cut.
        {"x" + std::string(40, '.'), 10, 0, "x........."},
        {std::string(300, 'n'), 255, 0, std::string(255, 'n')},
        {std::string(300, 'n'), 255, 1, std::string(251, 'n') + " (1)"},
        // A cut never splits a UTF-8 character.
        {"ab" + e3 + e3 + ".txt", 8, 0, "ab" + e3 + ".txt"},
        {"ab" + e3 + e3 + ".txt", 9, 0, "ab" + e3 + ".txt"},
        {"ab" + e3 + e3 + ".txt", 10, 0, "ab" + e3 + e3 + ".txt"},
    };
    for (const auto& c : cases) {
        // Only the first 40 bytes of the name are shown, to keep failures for the 300-byte names
        // readable.
        SCOPED_TRACE(c.name.substr(0, 40) + " max " + std::to_string(c.max_bytes) + " n " +
                     std::to_string(c.n));
        const auto fitted = numbered_file_name(c.name, c.n, c.max_bytes);
        EXPECT_EQ(fitted, c.expected);
        EXPECT_LE(fitted.size(), c.max_bytes);
        // Checked apart from the expected text, so a table row that itself holds half a character
        // would fail as well.
        EXPECT_TRUE(g_utf8_validate(fitted.data(), static_cast<gssize>(fitted.size()), nullptr));
        if (c.n == 0) {
            // Fitting without a number must agree with numbering by 0.
            EXPECT_EQ(fitted_file_name(c.name, c.max_bytes), c.expected);
        }
    }
}

// The lowest free number wins, so a gap is filled: with "report (2).pdf" present but not "report
// (1).pdf", the result is number 1. A name that starts with a dot has an empty stem, so its number
// comes first, as in " (1).profile".
TEST(FreeDownloadPath, NumbersTheStemBeforeTheFirstDot) {
    const std::vector<FreeNameCase> cases = {
        {"report.pdf", {}, "report.pdf"},
        {"report.pdf", {"report.pdf"}, "report (1).pdf"},
        {"report.pdf", {"report.pdf", "report (1).pdf"}, "report (2).pdf"},
        {"report.pdf", {"report.pdf", "report (2).pdf"}, "report (1).pdf"},
        {"archive.tar.gz", {"archive.tar.gz"}, "archive (1).tar.gz"},
        {"my.notes.txt", {"my.notes.txt"}, "my (1).notes.txt"},
        {"notes", {"notes"}, "notes (1)"},
        {"notes", {"notes", "notes (1)", "notes (2)"}, "notes (3)"},
        {".profile", {".profile"}, " (1).profile"},
        {"report.", {"report."}, "report (1)."},
        // Only the exact candidate counts: other names of the same stem do not.
        {"report.pdf", {"report", "report.txt"}, "report.pdf"},
    };
    const fs::path base = "/downloads";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto exists = [&](const fs::path& path) {
            // Each candidate asked about must lie directly in the base folder, not only the one
            // returned.
            EXPECT_EQ(path.parent_path(), base);
            return c.existing.contains(path.filename().string());
        };
        EXPECT_EQ(free_download_path(base, c.name, exists), base / c.expected);
    }
}

TEST(FreeDownloadPath, SeesFoldersAndDanglingLinksOnDisk) {
    TemporaryFolder folder;
    fs::create_directory(folder.path() / "notes");
    // The link's target does not exist, so a check that follows links would call the name free,
    // and writing there would go through the link to another place.
    fs::create_symlink(folder.path() / "missing-target", folder.path() / "report.pdf");
    touch(folder.path() / "report (1).pdf");

    EXPECT_EQ(free_download_path(folder.path(), "notes"), folder.path() / "notes (1)");
    // The link holds the plain name and the file holds number 1, so 2 is the first one free.
    EXPECT_EQ(free_download_path(folder.path(), "report.pdf"), folder.path() / "report (2).pdf");
    EXPECT_EQ(free_download_path(folder.path(), "new.txt"), folder.path() / "new.txt");
}

// Every source of a download's name, with the hostile names pages use: the
// name a link's download attribute gives, or else the engine's suggestion
// (from Content-Disposition, the URL's last segment, or its own for a blob:
// or data: link), goes through one cleaning.
TEST(DownloadNameCleaning, OneCleaningForEverySource) {
    struct Case {
        const char* source;
        // Nullopt means the link has no download attribute; an empty string means it has one
        // without a name. Both fall back to the suggested name.
        std::optional<std::string> link_name;
        std::string suggested;
        std::string expected;
    };
    // 304 bytes, over the limit of 255, so the expected name keeps 251 letters and the 4 bytes of
    // ".txt".
    const std::string long_name = std::string(300, 'a') + ".txt";
    // Each unwanted character becomes one underscore, however many bytes it takes: the three of
    // U+202E give one, while two stray bytes such as FF and C3 give two. Folders are cut off at
    // either kind of slash, and leading dots and spaces are dropped rather than replaced.
    const std::vector<Case> cases = {
        // The download attribute.
        {"attribute", ".hidden", "x.bin", "hidden"},
        {"attribute", ".directory", "x.bin", "directory"},
        {"attribute", " .x", "x.bin", "x"},
        {"attribute", "a\nb.txt", "x.bin", "a_b.txt"},
        {"attribute", "\u202etxt.exe", "x.bin", "_txt.exe"},
        {"attribute", "../../etc/passwd", "x.bin", "passwd"},
        {"attribute", "..\\..\\boot.ini", "x.bin", "boot.ini"},
        {"attribute", "evil.exe\0.pdf"s, "x.bin", "evil.exe_.pdf"},
        {"attribute", long_name, "x.bin", std::string(251, 'a') + ".txt"},
        // An empty attribute keeps the engine's suggestion.
        {"attribute", "", "report.pdf", "report.pdf"},
        // Content-Disposition, as the engine suggests it.
        {"Content-Disposition", std::nullopt, ".bashrc", "bashrc"},
        {"Content-Disposition", std::nullopt, "in\tvoice\x7f.pdf", "in_voice_.pdf"},
        {"Content-Disposition", std::nullopt, "a\u200bb\u2066c\ufeff.txt", "a_b_c_.txt"},
        {"Content-Disposition", std::nullopt, "line\u2028break\u2029.txt", "line_break_.txt"},
        // The URL's last segment, percent-decoded by the engine.
        {"URL", std::nullopt, "r\xc3\xa9sum\xc3\xa9.pdf", "r\xc3\xa9sum\xc3\xa9.pdf"},
        {"URL", std::nullopt, "bad\xff\xc3.bin", "bad__.bin"},
        {"URL", std::nullopt, "\xc2\x85next.bin", "_next.bin"},
        // blob: and data: links, which the engine names itself.
        {"blob:", std::nullopt, "Unknown", "Unknown"},
        {"data:", std::nullopt, "", "download"},
        // Names that reduce to nothing.
        {"engine", std::nullopt, "..", "download"},
        {"engine", std::nullopt, ". . .", "download"},
        {"engine", std::nullopt, "dir/", "download"},
        {"engine", std::nullopt, "notes", "notes"},
        // A dot or space inside the name stays.
        {"engine", std::nullopt, "my notes .txt", "my notes .txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.source) + ": " + c.link_name.value_or(c.suggested));
        const auto name = chosen_download_name(c.link_name, c.suggested);
        EXPECT_EQ(name, c.expected);
        // Cleaning a clean name changes nothing.
        EXPECT_EQ(clean_download_name(name), name);
    }
}

TEST(DownloadNameCleaning, TheFreeNameRuleNumbersTheCleanedName) {
    const fs::path base = "/home/user/Downloads";
    const std::set<fs::path> taken = {base / "profile", base / "hidden.tar.gz"};
    const auto exists = [&](const fs::path& path) { return taken.contains(path); };
    // Cleaning has to come before the check: ".profile" becomes "profile", which is taken and has
    // no dot, so the number goes at the end. Numbering the raw name would have given "
    // (1).profile".
    EXPECT_EQ(free_download_path(base, clean_download_name(".profile"), exists),
              base / "profile (1)");
    EXPECT_EQ(free_download_path(base, clean_download_name(".hidden.tar.gz"), exists),
              base / "hidden (1).tar.gz");
}

// Members a case leaves out stay at their defaults; user_dirs holds the text of the settings file,
// not its path.
struct BaseFolderCase {
    const char* what;
    DownloadEnvironment environment;
    fs::path expected;
};

TEST(DownloadBaseFolder, FollowsTheConfigurationThenTheHomeFolder) {
    // The order is the variable, the file, HOME, the account's home, then the current directory. A
    // setting that is relative or malformed is passed over, not joined to anything: "dl" gives
    // "/h/Downloads". Only the home folders get "Downloads" added; the current directory is used
    // as it is, and with nothing set the path is empty.
    const std::vector<BaseFolderCase> cases = {
        {"HOME", {.home = "/h"}, "/h/Downloads"},
        {"HOME before the account", {.home = "/h", .account_home = "/acc"}, "/h/Downloads"},
        {"empty HOME", {.home = "", .account_home = "/acc"}, "/acc/Downloads"},
        {"no HOME", {.account_home = "/acc", .current_directory = "/cwd"}, "/acc/Downloads"},
        {"no home folder", {.account_home = "", .current_directory = "/cwd"}, "/cwd"},
        {"nothing at all", {}, ""},
        {"XDG_DOWNLOAD_DIR", {.home = "/h", .xdg_download_dir = "/x/dl"}, "/x/dl"},
        {"relative XDG_DOWNLOAD_DIR", {.home = "/h", .xdg_download_dir = "dl"}, "/h/Downloads"},
        {"environment before the file",
         {.home = "/h", .xdg_download_dir = "/x/dl", .user_dirs = "XDG_DOWNLOAD_DIR=\"/f\"\n"},
         "/x/dl"},
        {"file relative to HOME",
         {.home = "/h",
          .user_dirs = "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                       "XDG_DOWNLOAD_DIR=\"$HOME/Fetched files\"\n"},
         "/h/Fetched files"},
        {"file relative to the account home",
         {.account_home = "/acc", .user_dirs = "XDG_DOWNLOAD_DIR=\"$HOME/Fetched\""},
         "/acc/Fetched"},
        {"file naming the home folder",
         {.home = "/h", .user_dirs = "XDG_DOWNLOAD_DIR=\"$HOME/\""},
         "/h"},
        {"absolute in the file",
         {.home = "/h", .user_dirs = "  XDG_DOWNLOAD_DIR = \"/data/dl\"\n"},
         "/data/dl"},
        {"comments and a later line",
         {.home = "/h",
          .user_dirs = "# XDG_DOWNLOAD_DIR=\"/commented\"\n"
                       "XDG_DOWNLOAD_DIR=\"/first\"\n"
                       "XDG_DOWNLOAD_DIR=\"/second\"\n"},
         "/second"},
        {"relative in the file",
         {.home = "/h", .user_dirs = "XDG_DOWNLOAD_DIR=\"dl\"\n"},
         "/h/Downloads"},
        {"$HOME glued to a name",
         {.home = "/h", .user_dirs = "XDG_DOWNLOAD_DIR=\"$HOMEdl\"\n"},
         "/h/Downloads"},
        {"unquoted value", {.home = "/h", .user_dirs = "XDG_DOWNLOAD_DIR=/dl\n"}, "/h/Downloads"},
        {"another variable",
         {.home = "/h", .user_dirs = "XDG_DOWNLOAD_DIRS=\"/dl\"\n"},
         "/h/Downloads"},
        {"$HOME without a home folder",
         {.current_directory = "/cwd", .user_dirs = "XDG_DOWNLOAD_DIR=\"$HOME/dl\"\n"},
         "/cwd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(download_base_folder(c.environment), c.expected);
    }
}

TEST(DownloadDestination, CreatesTheFolderAndNeverLeavesIt) {
    TemporaryFolder home;
    const DownloadEnvironment environment{.home = home.path().string()};
    const auto downloads = home.path() / "Downloads";

    // The parent steps are cleaned away with the rest of the path, so the file lands in Downloads
    // and not two levels above it.
    const auto first = download_destination(environment, "../../report.pdf");
    // An assertion rather than an expectation, because the lines below read the value.
    ASSERT_TRUE(first.has_value()) << first.error();
    EXPECT_EQ(*first, downloads / "report.pdf");
    EXPECT_TRUE(fs::is_directory(downloads));

    // Plays the part of an earlier download, so the same name has to be numbered next time.
    touch(*first);
    EXPECT_EQ(download_destination(environment, "report.pdf"), downloads / "report (1).pdf");
    // The name ".." cleans to nothing and gets the fallback "download".
    EXPECT_EQ(download_destination(environment, ".."), downloads / "download");
}

TEST(DownloadDestination, MakesARelativeHomeAbsolute) {
    TemporaryFolder folder;
    // The current directory belongs to the whole process, so it is saved here and put back below
    // before any assertion; a failed one returns at once and would leave later tests in this
    // folder.
    const auto previous = fs::current_path();
    fs::current_path(folder.path());
    const auto destination = download_destination({.home = "relative-home"}, "a.txt");
    fs::current_path(previous);
    ASSERT_TRUE(destination.has_value()) << destination.error();
    EXPECT_EQ(*destination, folder.path() / "relative-home" / "Downloads" / "a.txt");
}

TEST(DownloadDestination, FailsWithoutWritingAnything) {
    TemporaryFolder home;
    touch(home.path() / "Downloads"); // a file where the folder should be
    const DownloadEnvironment environment{.home = home.path().string()};

    // The folder cannot be made where a regular file already has its name, and that must come back
    // as an error rather than as a path.
    EXPECT_FALSE(download_destination(environment, "report.pdf").has_value());
    // Here the home folder itself would lie below a regular file, so creating the parents fails as
    // well.
    EXPECT_FALSE(
        download_destination({.home = (home.path() / "Downloads" / "h").string()}, "report.pdf")
            .has_value());
}

} // namespace
} // namespace palvenor
