// SPDX-License-Identifier: MIT
#include "context/asset_table.h"
#include "context/window_icon.h"
#include "tests/unit/stored_brotli.h"

#include <gtest/gtest.h>

#include <string>

namespace palvenor {
namespace {

using testing::stored_brotli;

// Reads the embedded asset table back and compares it with this page text, then builds small
// tables by hand from stored Brotli streams to pin down failed decoding, key order, duplicate keys
// and page hashes. The hand-built tables refer to bytes held in local variables, so those locals
// have to outlive the table that points at them. The last test needs no table: it samples the
// compiled window icon by pixel position.
constexpr std::string_view placeholder_page = "<!doctype html>\n"
                                              "<html lang=\"ku\">\n"
                                              "\t<head>\n"
                                              "\t\t<meta charset=\"utf-8\" />\n"
                                              "\t\t<title>Palvenor</title>\n"
                                              "\t</head>\n"
                                              "\t<body></body>\n"
                                              "</html>\n";

std::string text_of(const Bytes& bytes) {
    return {bytes.begin(), bytes.end()};
}

// Copies the stored, still compressed bytes of the first embedded entry. The temporary table is
// gone before the copy is made, so this relies on an entry's bytes staying valid without the table
// that listed them.
Bytes stored_page() {
    const auto entries = embedded_asset_table().enumerate();
    return {entries.at(0).compressed.begin(), entries.at(0).compressed.end()};
}

TEST(EmbeddedAssets, HoldTheCompressedPlaceholderPage) {
    const AssetTable table = embedded_asset_table();
    const auto entries = table.enumerate();
    ASSERT_EQ(entries.size(), 1U);
    EXPECT_EQ(entries[0].key, "/index.html");
    // Smaller than the page, so a read must grow its buffer past the stored size.
    EXPECT_LT(entries[0].compressed.size(), placeholder_page.size());

    const auto page = table.read("/index.html");
    ASSERT_TRUE(page.has_value());
    EXPECT_EQ(text_of(*page), placeholder_page);
    EXPECT_TRUE(table.hashes_for_page("/index.html").empty());
}

TEST(EmbeddedAssets, KeysAreExactAndCaseSensitive) {
    const AssetTable table = embedded_asset_table();
    // Each key is one small step from the real one: case, missing or doubled slash, trailing
    // slash, missing extension. The empty key and "/" show that no default page stands in for
    // them.
    for (const char* key :
         {"/INDEX.HTML", "index.html", "/index.html/", "/index", "//index.html", "", "/"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(table.read(key).has_value());
    }
}

TEST(AssetTable, AStreamThatDoesNotDecodeWholeReadsAsAbsent) {
    const Bytes intact = stored_page();
    // One byte short, against one byte too many below: decoding has to reach the end of the stream
    // and also use up all of the input.
    const Bytes truncated(intact.begin(), intact.end() - 1);
    Bytes trailing = intact;
    trailing.push_back(0x00);
    const Bytes garbage = {0xFF, 0xFF, 0xFF, 0xFF};
    const Bytes empty;
    const StoredAsset entries[] = {
        {"/intact", intact},   {"/truncated", truncated}, {"/trailing", trailing},
        {"/garbage", garbage}, {"/empty", empty},
    };
    const AssetTable table(entries);
    // The optional is compared as a whole, so an absent asset fails the check instead of being
    // dereferenced.
    EXPECT_EQ(table.read("/intact").transform(text_of), std::string(placeholder_page));
    for (const char* key : {"/truncated", "/trailing", "/garbage", "/empty"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(table.read(key).has_value());
    }
}

TEST(AssetTable, EnumeratesInKeyOrderAndKeepsTheFirstOfEqualKeys) {
    const Bytes first = stored_brotli("first");
    const Bytes second = stored_brotli("second");
    // "/b" comes before "/a" so that the listing has something to sort, and its two entries differ
    // in content so that the survivor can be told apart.
    const StoredAsset entries[] = {{"/b", first}, {"/a", first}, {"/b", second}};
    const AssetTable table(entries);
    const auto listed = table.enumerate();
    ASSERT_EQ(listed.size(), 2U);
    EXPECT_EQ(listed[0].key, "/a");
    EXPECT_EQ(listed[1].key, "/b");
    EXPECT_EQ(listed[1].compressed.data(), first.data()) << "stored bytes are not copied";
    EXPECT_EQ(table.read("/b").transform(text_of), "first");
}

TEST(AssetTable, PageHashesFollowTheGlobalOnes) {
    const AssetHash global{AssetHash::Kind::script, "sha256-global"};
    const AssetHash page_script{AssetHash::Kind::script, "sha256-page"};
    const AssetHash page_style{AssetHash::Kind::style, "sha256-style"};
    // No assets are given, only hashes: a page's hashes are found by its key even when the table
    // stores nothing under it.
    const AssetTable table({}, {{"/index.html", {page_script, page_style}}}, {global});
    EXPECT_EQ(table.hashes_for_page("/index.html"),
              (std::vector<AssetHash>{global, page_script, page_style}));
    EXPECT_EQ(table.hashes_for_page("/other.html"), (std::vector<AssetHash>{global}));
}

TEST(WindowIcon, IsA32By32RgbaStar) {
    const WindowIcon icon = compiled_window_icon();
    ASSERT_EQ(icon.width, 32U);
    ASSERT_EQ(icon.height, 32U);
    // 32 columns times 32 rows times 4 bytes a pixel is 4096.
    ASSERT_EQ(icon.rgba.size(), 4096U);
    EXPECT_EQ(compiled_window_icon().rgba.data(), icon.rgba.data()) << "handed out without copying";

    // Rows are stored from the top, four bytes a pixel with alpha last. The point (16, 27) starts
    // at byte (27 * 32 + 16) * 4 = 3520, so its alpha is byte 3523.
    const auto pixel = [&icon](std::size_t x, std::size_t y) {
        return icon.rgba.subspan((y * 32 + x) * 4, 4);
    };
    struct Spot {
        const char* where;
        std::size_t x;
        std::size_t y;
    };
    // The corners, and the notch between the star's two lower points.
    for (const Spot spot :
         {Spot{"top left", 0, 0}, Spot{"top right", 31, 0}, Spot{"bottom left", 0, 31},
          Spot{"bottom right", 31, 31}, Spot{"between the legs", 16, 27}}) {
        SCOPED_TRACE(spot.where);
        EXPECT_EQ(pixel(spot.x, spot.y)[3], 0) << "transparent";
    }
    // The centre and the top point are opaque red.
    for (const Spot spot : {Spot{"centre", 16, 16}, Spot{"top point", 16, 8}}) {
        SCOPED_TRACE(spot.where);
        const auto rgba = pixel(spot.x, spot.y);
        EXPECT_GE(rgba[0], 200);
        EXPECT_LE(rgba[1], 64);
        EXPECT_LE(rgba[2], 64);
        EXPECT_EQ(rgba[3], 255);
    }
    // Every visible pixel is red: the picture has no other colour.
    for (std::size_t i = 0; i < icon.rgba.size(); i += 4) {
        // A transparent pixel may hold zeros in its colour bytes, and 0 > 2 * 0 would fail the
        // strict comparisons.
        if (icon.rgba[i + 3] != 0) {
            // A ratio, unlike a fixed threshold, also suits darker shades: red 100 passes with
            // green up to 49. The bytes are promoted to int, so doubling them can't wrap.
            EXPECT_GT(icon.rgba[i], 2 * icon.rgba[i + 1]) << "pixel " << i / 4;
            EXPECT_GT(icon.rgba[i], 2 * icon.rgba[i + 2]) << "pixel " << i / 4;
        }
    }
}

} // namespace
} // namespace palvenor
