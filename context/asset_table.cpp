// SPDX-License-Identifier: MIT
#include "context/asset_table.h"

#include "context/embedded_data.h"

#include <brotli/decode.h>

#include <algorithm>
#include <memory>

namespace palvenor {

namespace {

// Keeps embedded files as Brotli streams in a sorted map and unpacks one whole on each read. The
// constructor stores views of the caller's bytes, a read looks up the key and runs the streaming
// decoder, and the hash lists sit beside the entries. The table of embedded files is built without
// hashes, so its hash queries give an empty list.
struct DecoderDestroy {
    void operator()(BrotliDecoderState* state) const { BrotliDecoderDestroyInstance(state); }
};

std::optional<Bytes> decompress(std::span<const std::uint8_t> stream) {
    const std::unique_ptr<BrotliDecoderState, DecoderDestroy> decoder(
        BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
    if (!decoder) {
        return std::nullopt;
    }
    // Start at the compressed size and double whenever the decoder asks for room.
    Bytes out(std::max<std::size_t>(stream.size(), 1));
    std::size_t written = 0;
    const std::uint8_t* next_in = stream.data();
    std::size_t available_in = stream.size();
    for (;;) {
        // Both output values are worked out again each round from `written`, because a resize may
        // move the buffer.
        std::uint8_t* next_out = out.data() + written;
        std::size_t available_out = out.size() - written;
        const auto result = BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in,
                                                          &available_out, &next_out, nullptr);
        written = static_cast<std::size_t>(next_out - out.data());
        switch (result) {
        case BROTLI_DECODER_RESULT_SUCCESS:
            // Bytes after the end of the stream mean the entry is not one whole stream.
            if (available_in != 0) {
                return std::nullopt;
            }
            out.resize(written);
            return out;
        case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
            // A 100-byte stream gets room for 100, 200, then 400 bytes; starting from at least 1
            // keeps the doubling from staying at zero.
            out.resize(out.size() * 2);
            break;
        case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT: // the stream ended early
        case BROTLI_DECODER_RESULT_ERROR:
            return std::nullopt;
        }
    }
}

} // namespace

AssetTable::AssetTable(std::span<const StoredAsset> entries,
                       std::map<std::string, std::vector<AssetHash>, std::less<>> page_hashes,
                       std::vector<AssetHash> global_hashes)
    : page_hashes_(std::move(page_hashes))
    , global_hashes_(std::move(global_hashes)) {
    for (const auto& entry : entries) {
        // An existing key is left untouched, which makes the first of equal keys win. The key is
        // copied, the bytes are not.
        entries_.try_emplace(std::string(entry.key), entry.compressed);
    }
}

std::optional<Bytes> AssetTable::read(std::string_view key) const {
    const auto found = entries_.find(key);
    if (found == entries_.end()) {
        return std::nullopt;
    }
    return decompress(found->second);
}

std::vector<StoredAsset> AssetTable::enumerate() const {
    std::vector<StoredAsset> entries;
    entries.reserve(entries_.size());
    for (const auto& [key, compressed] : entries_) {
        // This key is a view of the map's own string, so the result must not be used after the
        // table is gone.
        entries.push_back({key, compressed});
    }
    return entries;
}

std::vector<AssetHash> AssetTable::hashes_for_page(std::string_view key) const {
    // A page with no hashes of its own still gets the global ones.
    std::vector<AssetHash> hashes = global_hashes_;
    if (const auto found = page_hashes_.find(key); found != page_hashes_.end()) {
        hashes.insert(hashes.end(), found->second.begin(), found->second.end());
    }
    return hashes;
}

AssetTable embedded_asset_table() {
    std::vector<StoredAsset> entries;
    for (const auto& file : embedded::placeholder_files()) {
        entries.push_back({file.key, file.brotli});
    }
    // The local list may end here, since the table holds key copies and spans of the bytes, not
    // references into the list.
    return AssetTable(entries);
}

} // namespace palvenor
