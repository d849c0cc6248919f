// SPDX-License-Identifier: MIT
#include "context/access_list.h"

#include <algorithm>
#include <fnmatch.h>

namespace palvenor {

namespace {

bool glob_matches(std::string_view pattern, std::string_view text) {
    // fnmatch reads C strings: a NUL inside the text would cut it short and
    // let "main\0other" pass as "main", so such a text matches nothing.
    if (text.find('\0') != std::string_view::npos || pattern.find('\0') != std::string_view::npos) {
        return false;
    }
    return fnmatch(std::string(pattern).c_str(), std::string(text).c_str(), 0) == 0;
}

// A URL cut after its authority: "https://a.org:8/p?q" is "https://a.org:8" and "/p?q".
// Text without "://" is all head.
struct UrlParts {
    std::string_view head;
    std::string_view rest;
};

UrlParts split_after_authority(std::string_view url) {
    const auto scheme_end = url.find("://");
    const auto cut = scheme_end == std::string_view::npos
                         ? std::string_view::npos
                         : url.find_first_of("/?#", scheme_end + 3);
    if (cut == std::string_view::npos) {
        return {url, {}};
    }
    return {url.substr(0, cut), url.substr(cut)};
}

// A URL pattern is matched in two globs: its scheme and authority against
// the URL's, so that no wildcard there reaches into the path
// ("https://*.palvenor.org/*" does not match "https://evil.example/.palvenor.org/"),
// then its path, query and fragment against the URL's. A pattern that ends
// with its authority covers every page of the origins it names.
bool url_matches(std::string_view pattern, std::string_view url) {
    const auto wanted = split_after_authority(pattern);
    const auto given = split_after_authority(url);
    return glob_matches(wanted.head, given.head) &&
           (wanted.rest.empty() || glob_matches(wanted.rest, given.rest));
}

bool any_matches(const std::vector<std::string>& patterns, std::string_view text) {
    return std::ranges::any_of(
        patterns, [text](const std::string& pattern) { return glob_matches(pattern, text); });
}

template <typename Map, typename Key>
const typename Map::mapped_type* find_in(const Map& map, const Key& key) {
    const auto found = map.find(key);
    return found == map.end() ? nullptr : &found->second;
}

} // namespace

bool grant_covers(const CommandGrant& grant, const CommandCaller& caller) {
    if (grant.origin.kind != caller.origin_kind) {
        return false;
    }
    if (grant.origin.kind == GrantOrigin::Kind::remote &&
        !url_matches(grant.origin.url_pattern, caller.origin_url)) {
        return false;
    }
    return any_matches(grant.window_patterns, caller.window_label) ||
           any_matches(grant.web_view_patterns, caller.web_view_label);
}

AccessList::AccessList(Manifests manifests, GrantTable allowed, GrantTable denied,
                       CommandScopes command_scopes, GlobalScopes global_scopes)
    : manifests_(std::move(manifests))
    , allowed_(std::move(allowed))
    , denied_(std::move(denied))
    , command_scopes_(std::move(command_scopes))
    , global_scopes_(std::move(global_scopes)) {}

const ExtensionManifest* AccessList::manifest(std::string_view extension_key) const {
    return find_in(manifests_, extension_key);
}

const std::vector<CommandGrant>* AccessList::allowed_grants(std::string_view command_key) const {
    return find_in(allowed_, command_key);
}

const std::vector<CommandGrant>* AccessList::denied_grants(std::string_view command_key) const {
    return find_in(denied_, command_key);
}

const ResolvedScope* AccessList::command_scope(std::uint64_t scope_key) const {
    return find_in(command_scopes_, scope_key);
}

const ResolvedScope* AccessList::global_scope(std::string_view extension_key) const {
    return find_in(global_scopes_, extension_key);
}

} // namespace palvenor
