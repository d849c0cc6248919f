// SPDX-License-Identifier: MIT
#pragma once

#include "base/url.h"
#include "bridge/calls/call.h"
#include "bridge/calls/command_key.h"
#include "context/access_list.h"

#include <expected>
#include <optional>
#include <string>
#include <vector>

namespace palvenor {

// Local content is the embedded files ("vantrel://localhost"); every other page is remote.
GrantOrigin::Kind origin_kind(const Url& origin);

// What the access test lets through with a call: the grants that cover it,
// in table order, and the scope entries that apply.
struct AccessGrant {
    std::vector<CommandGrant> grants;
    CommandScope scope;
};

// The access test. It applies to remote calls and to every "plugin:" command;
// a call it applies to passes when an allowed grant covers it and no denied
// grant does. The channel-fetch command passes without a grant. A refusal is
// the text "Command <key> not allowed by ACL". `target` is the call's command
// key as split_command_key splits it; the caller splits it once and dispatches
// on the same result.
std::expected<AccessGrant, std::string> check_access(const AccessList& access,
                                                     const BridgeCall& call,
                                                     const std::optional<ExtensionCommand>& target,
                                                     GrantOrigin::Kind origin);

} // namespace palvenor
