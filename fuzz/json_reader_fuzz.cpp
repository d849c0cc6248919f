// SPDX-License-Identifier: MIT
// Reads any bytes with the bridge's JSON reader and holds it to the JSON
// library's own reader: the same texts are JSON and give the same values, and
// a fault's description stays short whatever the text.

#include "bridge/json/json_reader.h"

#include <cstdlib>
#include <optional>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto read = palvenor::read_json(text);
    // The fixed text, and an excerpt of 40 bytes with each shown in at most four characters.
    constexpr std::size_t longest_description = 320;
    if (!read && read.error().size() > longest_description) {
        std::abort();
    }
    // The library takes a NUL byte outside a string for the end of its input.
    if (text.find('\0') != std::string_view::npos) {
        return 0;
    }
    std::optional<nlohmann::json> reference;
    try {
        reference = nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception&) {
    }
    if (read.has_value() != reference.has_value()) {
        std::abort();
    }
    if (read && read->dump() != reference->dump()) {
        std::abort();
    }
    return 0;
}
