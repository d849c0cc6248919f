// SPDX-License-Identifier: MIT
#include "bridge/calls/access_check.h"

#include "base/ascii.h"
#include "base/shell_names.h"
#include "bridge/channels/channels.h"

#include <algorithm>

namespace palvenor {

namespace {

// Decides whether a page's call may run and which scope entries travel with it. The caller, built
// from the origin and the two labels, is matched against the command's denied grants first and its
// allowed grants second. Each allowed grant that covers it is kept along with its scope, and the
// extension's global scope is appended last.
CommandCaller caller_of(const BridgeCall& call, GrantOrigin::Kind origin) {
    return CommandCaller{origin, call.origin.text(), call.window_label, call.web_view_label};
}

// The manifest key of the extension a command belongs to: the shell's own
// groups live under "core:".
std::string extension_key(const AccessList& access, std::string_view extension_name) {
    // The manifests decide, not the name alone: "window" becomes "core:window" when a manifest has
    // that key and stays "window" otherwise. The core key wins if both exist.
    std::string core_key = "core:" + std::string(extension_name);
    if (access.manifest(core_key) != nullptr) {
        return core_key;
    }
    return std::string(extension_name);
}

void append_scope(CommandScope& scope, const ResolvedScope& resolved) {
    scope.allowed.insert(scope.allowed.end(), resolved.allowed.begin(), resolved.allowed.end());
    scope.denied.insert(scope.denied.end(), resolved.denied.begin(), resolved.denied.end());
}

// A null table means the command has no such grants, so nothing covers the caller.
bool any_covers(const std::vector<CommandGrant>* grants, const CommandCaller& caller) {
    return grants != nullptr && std::ranges::any_of(*grants, [&caller](const CommandGrant& grant) {
               return grant_covers(grant, caller);
           });
}

} // namespace

GrantOrigin::Kind origin_kind(const Url& origin) {
    // The scheme must match exactly, the host in any ASCII case. A URL without a host is remote.
    const bool embedded =
        origin.scheme() == shell_names::scheme && origin.host() &&
        equal_ignoring_ascii_case(*origin.host(), shell_names::embedded_content_host);
    return embedded ? GrantOrigin::Kind::local : GrantOrigin::Kind::remote;
}

std::expected<AccessGrant, std::string> check_access(const AccessList& access,
                                                     const BridgeCall& call,
                                                     const std::optional<ExtensionCommand>& target,
                                                     GrantOrigin::Kind origin) {
    // Embedded pages call the application's own commands without a grant and with an empty scope;
    // a remote page calling the same command goes on to the tables.
    if (origin == GrantOrigin::Kind::local && !target) {
        return AccessGrant{};
    }
    const auto refusal = std::unexpected("Command " + call.command + " not allowed by ACL");
    const CommandCaller caller = caller_of(call, origin);
    // A denial refuses the calls it covers, whatever the allowed table says.
    if (any_covers(access.denied_grants(call.command), caller)) {
        return refusal;
    }
    AccessGrant granted;
    if (const auto* allowed = access.allowed_grants(call.command)) {
        for (const CommandGrant& grant : *allowed) {
            if (!grant_covers(grant, caller)) {
                continue;
            }
            // A grant with no scope key, or with a key that has no scope, still lets the call
            // through and adds no entries.
            if (grant.scope_key) {
                if (const auto* scope = access.command_scope(*grant.scope_key)) {
                    append_scope(granted.scope, *scope);
                }
            }
            granted.grants.push_back(grant);
        }
    }
    // Runs after the denied test, so a denial that covers the caller refuses even channel fetch.
    if (granted.grants.empty()) {
        if (call.command == channel_fetch_command) {
            return AccessGrant{};
        }
        return refusal;
    }
    if (target) {
        if (const auto* global = access.global_scope(extension_key(access, target->extension))) {
            append_scope(granted.scope, *global);
        }
    }
    return granted;
}

} // namespace palvenor
