// SPDX-License-Identifier: MIT
#include "bridge/calls/command_key.h"

namespace palvenor {

// Splits a key without copying it: both parts are views into the text behind `key`, which must
// outlive the result. "plugin:fs|read|x" gives "fs" and "read".
std::optional<ExtensionCommand> split_command_key(std::string_view key) {
    constexpr std::string_view prefix = "plugin:";
    if (!key.starts_with(prefix)) {
        return std::nullopt;
    }
    key.remove_prefix(prefix.size());
    const auto bar = key.find('|');
    if (bar == std::string_view::npos) {
        return ExtensionCommand{key, {}};
    }
    std::string_view command = key.substr(bar + 1);
    // Without a second "|", find returns npos and substr keeps the whole rest.
    command = command.substr(0, command.find('|'));
    return ExtensionCommand{key.substr(0, bar), command};
}

} // namespace palvenor
