// SPDX-License-Identifier: MIT
#include "opener/opener_scope.h"

#include <algorithm>
#include <fnmatch.h>

namespace palvenor {

namespace {

// Decides whether a call may open a URL or path by testing it against the JSON entries of the
// command's scope. scope_allows reads the entries afresh for each call, read_scope_entry turns one
// into a typed entry or nothing, and scope_entry_matches compares the pattern for the target's
// kind and then the application rule. Nothing is kept between calls.
bool glob_matches(const std::string& pattern, std::string_view text, int flags) {
    // fnmatch reads C strings, so a text with a NUL in it would be cut short.
    if (text.find('\0') != std::string_view::npos) {
        return false;
    }
    return fnmatch(pattern.c_str(), std::string(text).c_str(), flags) == 0;
}

bool application_covered(const ApplicationRule& rule,
                         const std::optional<std::string>& application) {
    if (const auto* any = std::get_if<bool>(&rule)) {
        return *any || !application;
    }
    if (const auto* name = std::get_if<std::string>(&rule)) {
        // An empty optional never equals a string, so a rule with a name does not cover a call
        // without an application.
        return application == *name;
    }
    return !application;
}

} // namespace

std::optional<OpenerScopeEntry> read_scope_entry(const nlohmann::json& entry) {
    if (!entry.is_object()) {
        return std::nullopt;
    }
    OpenerScopeEntry read;
    for (const auto& [name, value] : entry.items()) {
        // A known name with a value of the wrong type falls through to the last branch, so {"url":
        // 5} makes the whole entry unreadable, just as an unknown member does.
        if (name == "url" && value.is_string()) {
            read.url = value.get<std::string>();
        } else if (name == "path" && value.is_string()) {
            read.path = value.get<std::string>();
        } else if (name == "app" && value.is_boolean()) {
            read.application = value.get<bool>();
        } else if (name == "app" && value.is_string()) {
            read.application = value.get<std::string>();
        } else {
            return std::nullopt;
        }
    }
    // Equal means both or neither, so {} is refused as well as an entry with a url and a path.
    if (read.url.has_value() == read.path.has_value()) {
        return std::nullopt; // an entry names exactly one pattern
    }
    return read;
}

bool scope_entry_matches(const OpenerScopeEntry& entry, const OpenTarget& target,
                         LeadingDot leading_dot) {
    const auto& pattern = target.kind == OpenTargetKind::url ? entry.url : entry.path;
    if (!pattern) {
        return false;
    }
    // FNM_PERIOD alone only looks at the first character, which for an
    // absolute path is "/"; with FNM_PATHNAME it applies to every component.
    const int flags = target.kind == OpenTargetKind::path && leading_dot == LeadingDot::literal
                          ? FNM_PATHNAME | FNM_PERIOD
                          : 0;
    return glob_matches(*pattern, target.target, flags) &&
           application_covered(entry.application, target.application);
}

bool scope_allows(const CommandScope& scope, const OpenTarget& target, LeadingDot leading_dot) {
    const auto matches = [&](const nlohmann::json& json, bool unreadable_matches) {
        const auto entry = read_scope_entry(json);
        return entry ? scope_entry_matches(*entry, target, leading_dot) : unreadable_matches;
    };
    const bool denied = std::ranges::any_of(
        scope.denied, [&](const nlohmann::json& entry) { return matches(entry, true); });
    // any_of over an empty list is false, so a scope without allowed entries refuses every target.
    const bool allowed = std::ranges::any_of(
        scope.allowed, [&](const nlohmann::json& entry) { return matches(entry, false); });
    return allowed && !denied;
}

} // namespace palvenor
