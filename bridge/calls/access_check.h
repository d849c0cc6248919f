// SPDX-License-Identifier: MIT
#pragma once

#include "base/url.h"
#include "bridge/calls/call.h"
#include "context/access_list.h"

#include <expected>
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
// the text "Command <key> not allowed by ACL".
std::expected<AccessGrant, std::string>
check_access(const AccessList& access, const BridgeCall& call, GrantOrigin::Kind origin);

} // namespace palvenor
