// SPDX-License-Identifier: MIT
#include "shell/downloads/download_claims.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace palvenor {
namespace {

namespace fs = std::filesystem;

// Checks that a download's file name stays reserved while the download runs, even before a file
// exists, and which folder downloads go to. Claims are scoped objects: creating one reserves a
// path and destroying it gives the path up. This predicate reports an empty disk, so that only
// claims can make a name taken.
bool nothing_exists(const fs::path& /*path*/) {
    return false;
}

TEST(DownloadClaims, AClaimedNameIsTakenUntilItsDownloadEnds) {
    DownloadClaims claims;
    const auto taken = [&](const fs::path& path) { return claims.taken(path, nothing_exists); };
    const fs::path base = "/home/user/Downloads";
    {
        // The free name is worked out before the claim exists; the other way round, the claim
        // would block its own name.
        const DownloadClaims::Claim first(claims, free_download_path(base, "report.pdf", taken));
        EXPECT_EQ(free_download_path(base, "report.pdf", taken), base / "report (1).pdf");
        {
            const DownloadClaims::Claim second(claims,
                                               free_download_path(base, "report.pdf", taken));
            EXPECT_EQ(free_download_path(base, "report.pdf", taken), base / "report (2).pdf");
        }
        // The inner claim ended with its block, so number 1 is free again while the plain name is
        // still held.
        EXPECT_EQ(free_download_path(base, "report.pdf", taken), base / "report (1).pdf");
    }
    EXPECT_EQ(free_download_path(base, "report.pdf", taken), base / "report.pdf");
}

TEST(DownloadClaims, TwoClaimsOfOnePathEndOneByOne) {
    DownloadClaims claims;
    const fs::path path = "/tmp/a.txt";
    // The optional lets the test end this claim by hand, while the claims object lives on.
    std::optional<DownloadClaims::Claim> first(std::in_place, claims, path);
    { const DownloadClaims::Claim second(claims, path); }
    // Ending one of two claims on a path must not free it for the other.
    EXPECT_TRUE(claims.taken(path, nothing_exists));
    first.reset();
    EXPECT_FALSE(claims.taken(path, nothing_exists));
}

TEST(DownloadClaims, AnExistingFileIsTakenWithoutAClaim) {
    const DownloadClaims claims;
    EXPECT_TRUE(claims.taken("/tmp/x", [](const fs::path&) { return true; }));
}

TEST(DownloadClaims, TheMacFolderIsDownloadsInTheHomeFolder) {
    const DownloadEnvironment environment{
        .home = "/Users/ada",
        .xdg_download_dir = "/elsewhere",
        .user_dirs = "XDG_DOWNLOAD_DIR=\"$HOME/Telechargements\"\n",
    };
    EXPECT_EQ(download_base_folder(environment), fs::path("/elsewhere"));
    // With the desktop settings removed, neither the variable nor the file's
    // "$HOME/Telechargements" counts, which leaves the home folder.
    EXPECT_EQ(download_base_folder(without_desktop_download_settings(environment)),
              fs::path("/Users/ada/Downloads"));
}

} // namespace
} // namespace palvenor
