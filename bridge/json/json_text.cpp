// SPDX-License-Identifier: MIT
#include "bridge/json/json_text.h"

namespace palvenor {

std::expected<std::string, std::string> json_text(const nlohmann::json& value) {
    try {
        // Called without arguments, dump() uses the strict handler, which throws on invalid UTF-8;
        // the catch turns that into the error result.
        return value.dump();
    } catch (const nlohmann::json::exception& error) {
        return std::unexpected(std::string(error.what()));
    }
}

std::string json_string_text(std::string_view text) {
    // Indent -1 keeps the text on one line. The replace handler matters because nothing here
    // catches what the strict one throws.
    return nlohmann::json(std::string(text))
        .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

nlohmann::json payload_as_json(const Payload& payload) {
    if (const auto* bytes = std::get_if<Bytes>(&payload)) {
        return nlohmann::json(*bytes);
    }
    return std::get<nlohmann::json>(payload);
}

} // namespace palvenor
