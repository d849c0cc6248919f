// SPDX-License-Identifier: MIT
#pragma once

// The compiled access list: which commands pages may call. The grant tables
// are resolved when the program is built; nothing is resolved at run time.

#include "context/scope_cache.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace palvenor {

// Which pages a grant covers.
struct GrantOrigin {
    enum class Kind { local, remote };
    Kind kind = Kind::local;
    // For remote grants: the URL pattern as written (its compiled form is up to the matcher).
    std::string url_pattern;
};

// One grant of one command.
struct CommandGrant {
    GrantOrigin origin;
    std::vector<std::string> window_patterns;
    std::vector<std::string> web_view_patterns;
    std::optional<std::uint64_t> scope_key;
};

struct PermissionEntry {
    std::string identifier;
    std::vector<std::string> allowed_commands;
    std::vector<std::string> denied_commands;
    std::optional<std::vector<nlohmann::json>> allowed_scope;
    std::optional<std::vector<nlohmann::json>> denied_scope;
    std::optional<std::vector<std::string>> platforms; // absent: every platform
    std::optional<std::string> description;            // descriptions are not compiled in
};

struct PermissionGroup {
    std::string identifier;
    std::string description;
    std::vector<std::string> permissions;
};

struct ExtensionManifest {
    std::optional<PermissionGroup> default_group;
    std::map<std::string, PermissionEntry> permissions;
    std::map<std::string, PermissionGroup> named_groups;
    std::optional<nlohmann::json> global_scope_schema;
};

// The scope entries that apply to a grant, or to every grant of an extension.
struct ResolvedScope {
    std::vector<nlohmann::json> allowed;
    std::vector<nlohmann::json> denied;
};

// Who is calling a command: the kind of page, its URL, and the labels of the
// window and web view that carried the call.
struct CommandCaller {
    GrantOrigin::Kind origin_kind = GrantOrigin::Kind::local;
    std::string_view origin_url;
    std::string_view window_label;
    std::string_view web_view_label;
};

// Whether `grant` covers a call from `caller`: the origin kinds must be equal
// (and a remote caller's URL must match the grant's URL pattern), then a
// window pattern must match the window label or, failing that, a web view
// pattern the web view label. Patterns are POSIX globs (fnmatch, no flags).
// A URL pattern's scheme and authority are matched apart from the rest, so
// no wildcard there reaches into the path; a pattern that stops after the
// authority covers every page of its origins. A text holding a NUL byte
// matches no pattern.
bool grant_covers(const CommandGrant& grant, const CommandCaller& caller);

// The permission manifests of the program's extensions and the grant tables
// resolved from the application's capabilities. Immutable except for the two
// scope caches, each behind a lock of its own.
class AccessList {
public:
    using Manifests = std::map<std::string, ExtensionManifest, std::less<>>;
    using GrantTable = std::map<std::string, std::vector<CommandGrant>, std::less<>>;
    using CommandScopes = std::map<std::uint64_t, ResolvedScope>;
    using GlobalScopes = std::map<std::string, ResolvedScope, std::less<>>;

    AccessList(Manifests manifests, GrantTable allowed, GrantTable denied,
               CommandScopes command_scopes, GlobalScopes global_scopes);

    // By extension key, in bytewise key order.
    const Manifests& manifests() const { return manifests_; }
    const ExtensionManifest* manifest(std::string_view extension_key) const;

    // The grants listed for a command key ("plugin:opener|open_url"), or nullptr.
    const std::vector<CommandGrant>* allowed_grants(std::string_view command_key) const;
    const std::vector<CommandGrant>* denied_grants(std::string_view command_key) const;

    const ResolvedScope* command_scope(std::uint64_t scope_key) const;
    const ResolvedScope* global_scope(std::string_view extension_key) const;

    // The typed form of a scope, for a command that reads its scope entries as
    // its own type: T is made from the resolved scope (T(const ResolvedScope&))
    // the first time it is asked for and then kept. nullptr when there is no such scope.
    template <typename T>
    const T* typed_command_scope(std::uint64_t scope_key) const {
        const auto* scope = command_scope(scope_key);
        return scope == nullptr ? nullptr
                                : &caches_->command.template get_or_make<T>(
                                      scope_key, [scope] { return T(*scope); });
    }

    template <typename T>
    const T* typed_global_scope(std::string_view extension_key) const {
        const auto* scope = global_scope(extension_key);
        return scope == nullptr ? nullptr
                                : &caches_->global.template get_or_make<T>(
                                      std::string(extension_key), [scope] { return T(*scope); });
    }

private:
    struct Caches {
        TypedScopeCache<std::uint64_t> command;
        TypedScopeCache<std::string> global;
    };

    Manifests manifests_;
    GrantTable allowed_;
    GrantTable denied_;
    CommandScopes command_scopes_;
    GlobalScopes global_scopes_;
    // Held apart so that the list can move while the caches' locks stay put.
    std::unique_ptr<Caches> caches_ = std::make_unique<Caches>();
};

// The access list compiled into this program: the eleven manifests and empty grant tables.
AccessList compiled_access_list();

} // namespace palvenor
