// SPDX-License-Identifier: MIT
#pragma once

#include "bridge/calls/call.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace palvenor {

// Which applications a scope entry covers: absent (std::monostate) covers only
// calls without an application; true any call, false only calls without one;
// a name exactly that application.
using ApplicationRule = std::variant<std::monostate, bool, std::string>;

// One scope entry of the extension, as JSON {"url": glob} or {"path": glob},
// with an optional "app" (a boolean or an application name).
struct OpenerScopeEntry {
    std::optional<std::string> url;
    std::optional<std::string> path;
    ApplicationRule application;
};

// nullopt when `entry` is not a scope entry of this extension.
std::optional<OpenerScopeEntry> read_scope_entry(const nlohmann::json& entry);

enum class OpenTargetKind { url, path };

// How a path pattern treats a leading dot: the matcher's default, or only
// matched by a literal dot (in every path component).
enum class LeadingDot { matcher_default, literal };

// What one call asks to open.
struct OpenTarget {
    OpenTargetKind kind;
    std::string_view target;
    const std::optional<std::string>& application;
};

// Whether `entry` applies to `target`: its pattern for the target's kind
// matches the whole target (POSIX fnmatch; "*" also matches "/"; with
// LeadingDot::literal, wildcards stay within one path component and a
// component's leading dot must be matched literally), and its application
// rule covers the call's application.
bool scope_entry_matches(const OpenerScopeEntry& entry, const OpenTarget& target,
                         LeadingDot leading_dot);

// The scope test: no denied entry matches and at least one allowed entry
// does. Entries that are not scope entries of this extension never allow, and
// as denied entries they deny, so a malformed scope can only refuse more.
bool scope_allows(const CommandScope& scope, const OpenTarget& target, LeadingDot leading_dot);

} // namespace palvenor
