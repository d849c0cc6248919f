// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace palvenor {

using Bytes = std::vector<std::uint8_t>;

// One entry as stored: its key and its Brotli stream (RFC 7932).
struct StoredAsset {
    std::string_view key;
    std::span<const std::uint8_t> compressed;
};

// A hash that a content security policy would need to allow an inline script or style.
struct AssetHash {
    enum class Kind { script, style };
    Kind kind = Kind::script;
    std::string value;
    friend bool operator==(const AssetHash&, const AssetHash&) = default;
};

// The embedded files, keyed by absolute path ("/index.html"), compared byte
// for byte. Entries are kept compressed and decompressed whole on every read;
// nothing is cached. Immutable, so any thread may read at once.
class AssetTable {
public:
    AssetTable() = default;

    // The stored bytes are not copied: they must outlive the table, as the
    // compiled-in data does. Of entries with equal keys the first is kept.
    explicit AssetTable(std::span<const StoredAsset> entries,
                        std::map<std::string, std::vector<AssetHash>, std::less<>> page_hashes = {},
                        std::vector<AssetHash> global_hashes = {});

    // The decompressed contents, or absent when no entry has this key or its
    // stream does not decode whole (a truncated one included).
    std::optional<Bytes> read(std::string_view key) const;

    // Every entry with its stored, still compressed, bytes, in key order.
    std::vector<StoredAsset> enumerate() const;

    // The global hashes followed by the page's own.
    std::vector<AssetHash> hashes_for_page(std::string_view key) const;

    // The shell calls this once the application exists; the table needs nothing from it.
    template <typename Application>
    void prepare(Application& /*application*/) const {}

private:
    std::map<std::string, std::span<const std::uint8_t>, std::less<>> entries_;
    std::map<std::string, std::vector<AssetHash>, std::less<>> page_hashes_;
    std::vector<AssetHash> global_hashes_;
};

// The table of the files of placeholder/, compressed when the program was built.
AssetTable embedded_asset_table();

} // namespace palvenor
