#pragma once

// The compiled access list: which commands pages may call. Types only here;
// the tables and the grant-cover test are in access_list.cpp.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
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
    std::vector<std::string> webview_patterns;
    std::optional<std::uint64_t> scope_key;
};

struct PermissionEntry {
    std::string identifier;
    std::vector<std::string> allowed_commands;
    std::vector<std::string> denied_commands;
    std::optional<std::vector<nlohmann::json>> allowed_scope;
    std::optional<std::vector<nlohmann::json>> denied_scope;
    std::optional<std::vector<std::string>> platforms; // absent: every platform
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
};

} // namespace palvenor
