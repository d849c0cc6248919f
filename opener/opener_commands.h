// SPDX-License-Identifier: MIT
#pragma once

#include "bridge/calls/call.h"
#include "opener/opener_scope.h"

#include <string_view>

namespace palvenor {

// What the commands need besides their call.
struct OpenerSettings {
    std::string_view opener_program;
    LeadingDot leading_dot = LeadingDot::matcher_default;
};

// The extension's commands, each run to its end on the calling thread with
// the call's arguments (a JSON object) and scope.

// open_url {url, with?}: the scope test on the URL, then the system opener.
BridgeReply open_url_command(const Payload& arguments, const CommandScope& scope,
                             const OpenerSettings& settings);

// open_path {path, with?}: the scope test on the path, then the system opener.
BridgeReply open_path_command(const Payload& arguments, const CommandScope& scope,
                              const OpenerSettings& settings);

// reveal_item_in_dir {paths}: resolves every path (a missing one fails the
// command with the system's error text), then opens each distinct containing
// folder, as a file URL, with the system opener.
BridgeReply reveal_item_in_dir_command(const Payload& arguments, const OpenerSettings& settings);

} // namespace palvenor
