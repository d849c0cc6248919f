// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string_view>

namespace palvenor {

// A "plugin:" command key split into its extension name (before the first
// "|") and command name (between the first and second "|"; empty without a
// "|"; anything after a second "|" is ignored).
struct ExtensionCommand {
    std::string_view extension;
    std::string_view command;

    bool operator==(const ExtensionCommand&) const = default;
};

// nullopt for a key without the "plugin:" prefix: a command of the application's own.
std::optional<ExtensionCommand> split_command_key(std::string_view key);

} // namespace palvenor
