// SPDX-License-Identifier: MIT
#include "opener/opener_config.h"

namespace palvenor {

namespace {

// Turns the extension's JSON configuration entry into its state or a single error text, checking
// the entry's type, then each member's name and value, and stopping at the first failure.
constexpr std::string_view setting_name = "requireLiteralLeadingDot";

std::unexpected<std::string> config_error(std::string_view description) {
    return std::unexpected(
        "Error deserializing 'plugins.opener' within your Vantrel configuration: " +
        std::string(description));
}

std::string invalid_type(const nlohmann::json& value, std::string_view expected) {
    return "invalid type: " + std::string(value.type_name()) + ", expected " +
           std::string(expected);
}

} // namespace

std::expected<OpenerState, std::string> read_opener_config(const nlohmann::json& entry) {
    if (entry.is_null()) {
        return OpenerState{};
    }
    if (!entry.is_object()) {
        return config_error(invalid_type(entry, "an object"));
    }
    OpenerState state;
    for (const auto& [name, value] : entry.items()) {
        if (name != setting_name) {
            return config_error("unknown field `" + name + "`, expected `" +
                                std::string(setting_name) + "`");
        }
        // A null value counts like an absent member, so {"requireLiteralLeadingDot": null} leaves
        // the optional empty, whereas a value of 1 fails with "invalid type: number, expected a
        // boolean".
        if (value.is_boolean()) {
            state.require_literal_leading_dot = value.get<bool>();
        } else if (!value.is_null()) {
            return config_error(invalid_type(value, "a boolean"));
        }
    }
    return state;
}

} // namespace palvenor
