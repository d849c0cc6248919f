// SPDX-License-Identifier: MIT
#pragma once

#include <nlohmann/json.hpp>

#include <expected>
#include <optional>
#include <string>

namespace palvenor {

// The extension's state: its one setting, absent unless configured.
struct OpenerState {
    std::optional<bool> require_literal_leading_dot;

    bool operator==(const OpenerState&) const = default;
};

// Reads the extension's configuration entry: null (no entry) means no
// setting; otherwise an object whose only member may be
// "requireLiteralLeadingDot", a boolean. Fails with the start-up text
// "Error deserializing 'plugins.opener' within your Vantrel configuration: "
// and the reader's description.
std::expected<OpenerState, std::string> read_opener_config(const nlohmann::json& entry);

} // namespace palvenor
