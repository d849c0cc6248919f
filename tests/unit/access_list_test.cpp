// SPDX-License-Identifier: MIT
#include "context/access_list.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace palvenor {
namespace {

// The list is built on the first call and then lives until the program ends. The tests keep
// references and pointers into it, such as a manifest's permissions, which would dangle if this
// returned a temporary.
const AccessList& compiled() {
    static const AccessList list = compiled_access_list();
    return list;
}

// The counts follow from the allow/deny pairing checked in the next test: each core manifest has
// an even number, and "opener" has 7, which is three pairs plus "allow-default-urls".
TEST(AccessList, HasTheElevenManifestsInKeyOrderWithTheirCounts) {
    const std::pair<std::string, std::size_t> expected[] = {
        {"core", 0},          {"core:app", 30},     {"core:event", 8},     {"core:image", 10},
        {"core:menu", 44},    {"core:path", 16},    {"core:resources", 2}, {"core:tray", 24},
        {"core:webview", 36}, {"core:window", 156}, {"opener", 7},
    };
    // Collecting the pairs first lets one comparison check the keys, their order and their counts,
    // and a failure prints both whole lists.
    std::vector<std::pair<std::string, std::size_t>> actual;
    std::size_t total = 0;
    for (const auto& [key, manifest] : compiled().manifests()) {
        actual.emplace_back(key, manifest.permissions.size());
        total += manifest.permissions.size();
        EXPECT_TRUE(manifest.named_groups.empty()) << key;
        EXPECT_FALSE(manifest.global_scope_schema.has_value()) << key;
    }
    // Comparing vectors makes the order count: "core" must come before "core:app", and "opener"
    // last. The parentheses matter, since braces could make a vector of two iterators.
    EXPECT_EQ(actual, std::vector(std::begin(expected), std::end(expected)));
    // The sum of the table above: 0 + 30 + 8 + 10 + 44 + 16 + 2 + 24 + 36 + 156 + 7 = 333. A
    // command added with its pair of permissions raises it by two, and its manifest's row too.
    EXPECT_EQ(total, 333U);
}

// Turns a command name into the form permission identifiers use, on a copy of its own:
// "reveal_item_in_dir" becomes "reveal-item-in-dir".
std::string kebab(std::string_view command) {
    std::string text(command);
    std::ranges::replace(text, '_', '-');
    return text;
}

// Every permission but "allow-default-urls" allows or denies exactly one
// command, is named after it, and has its counterpart; "allow-" ones come first.
TEST(AccessList, PermissionsFollowTheAllowDenyRule) {
    for (const auto& [key, manifest] : compiled().manifests()) {
        SCOPED_TRACE(key);
        // Declared inside the outer loop, so the order of allow and deny permissions is judged
        // anew for each manifest.
        bool seen_deny = false;
        for (const auto& [identifier, entry] : manifest.permissions) {
            SCOPED_TRACE(identifier);
            EXPECT_EQ(entry.identifier, identifier);
            EXPECT_FALSE(entry.platforms.has_value());
            EXPECT_FALSE(entry.description.has_value());
            // The exception is skipped only after the identifier, platform and description checks,
            // which hold for it as well. Its scope and its lack of commands have a test of their
            // own below.
            if (key == "opener" && identifier == "allow-default-urls") {
                continue;
            }
            EXPECT_FALSE(entry.allowed_scope.has_value());
            EXPECT_FALSE(entry.denied_scope.has_value());
            const bool allows = identifier.starts_with("allow-");
            // A deny permission sets the flag and an allow one leaves it as it was. So allow,
            // allow, deny passes, while allow, deny, allow fails at the third entry.
            seen_deny = seen_deny || !allows;
            EXPECT_FALSE(allows && seen_deny) << "an allow- permission after a deny- one";
            // From here on one pair of names serves both kinds: the list that must hold the
            // command, and the opposite list that must be empty.
            const auto& commands = allows ? entry.allowed_commands : entry.denied_commands;
            const auto& others = allows ? entry.denied_commands : entry.allowed_commands;
            // This has to be an ASSERT, because commands[0] is read just below and an empty list
            // has no such element.
            ASSERT_EQ(commands.size(), 1U);
            EXPECT_TRUE(others.empty());
            // For the command "open_url" the identifier must be "allow-open-url" or
            // "deny-open-url". An identifier with some other prefix is treated as a deny above and
            // fails here.
            EXPECT_EQ(identifier, (allows ? "allow-" : "deny-") + kebab(commands[0]));
            const auto counterpart = (allows ? "deny-" : "allow-") + kebab(commands[0]);
            EXPECT_TRUE(manifest.permissions.contains(counterpart)) << counterpart;
        }
    }
}

// The lists are compared as vectors, so the order of the members counts as well as their names.
// The "core" group names other manifests' default groups in full, while the other groups name
// permissions of their own manifest.
TEST(AccessList, DefaultGroupsAreAsListed) {
    const std::pair<std::string, std::vector<std::string>> expected[] = {
        {"core",
         {"core:path:default", "core:event:default", "core:window:default", "core:webview:default",
          "core:app:default", "core:image:default", "core:resources:default", "core:menu:default",
          "core:tray:default"}},
        {"core:app",
         {"allow-version", "allow-name", "allow-vantrel-version", "allow-identifier",
          "allow-bundle-type", "allow-register-listener", "allow-remove-listener",
          "allow-supports-multiple-windows"}},
        {"core:event", {"allow-listen", "allow-unlisten", "allow-emit", "allow-emit-to"}},
        {"core:image",
         {"allow-new", "allow-from-bytes", "allow-from-path", "allow-rgba", "allow-size"}},
        {"core:menu",
         {"allow-new",
          "allow-append",
          "allow-prepend",
          "allow-insert",
          "allow-remove",
          "allow-remove-at",
          "allow-items",
          "allow-get",
          "allow-popup",
          "allow-create-default",
          "allow-set-as-app-menu",
          "allow-set-as-window-menu",
          "allow-text",
          "allow-set-text",
          "allow-is-enabled",
          "allow-set-enabled",
          "allow-set-accelerator",
          "allow-set-as-windows-menu-for-nsapp",
          "allow-set-as-help-menu-for-nsapp",
          "allow-is-checked",
          "allow-set-checked",
          "allow-set-icon"}},
        {"core:path",
         {"allow-resolve-directory", "allow-resolve", "allow-normalize", "allow-join",
          "allow-dirname", "allow-extname", "allow-basename", "allow-is-absolute"}},
        {"core:resources", {"allow-close"}},
        {"core:tray",
         {"allow-new", "allow-get-by-id", "allow-remove-by-id", "allow-set-icon", "allow-set-menu",
          "allow-set-tooltip", "allow-set-title", "allow-set-visible", "allow-set-temp-dir-path",
          "allow-set-icon-as-template", "allow-set-icon-with-as-template",
          "allow-set-show-menu-on-left-click"}},
        {"core:webview",
         {"allow-get-all-webviews", "allow-webview-position", "allow-webview-size",
          "allow-internal-toggle-devtools"}},
        {"core:window", {"allow-get-all-windows",    "allow-scale-factor",
                         "allow-inner-position",     "allow-outer-position",
                         "allow-inner-size",         "allow-outer-size",
                         "allow-is-fullscreen",      "allow-is-minimized",
                         "allow-is-maximized",       "allow-is-focused",
                         "allow-is-decorated",       "allow-is-resizable",
                         "allow-is-maximizable",     "allow-is-minimizable",
                         "allow-is-closable",        "allow-is-visible",
                         "allow-is-enabled",         "allow-title",
                         "allow-current-monitor",    "allow-primary-monitor",
                         "allow-monitor-from-point", "allow-available-monitors",
                         "allow-cursor-position",    "allow-theme",
                         "allow-is-always-on-top",   "allow-activity-name",
                         "allow-scene-identifier",   "allow-internal-toggle-maximize"}},
        {"opener", {"allow-open-url", "allow-reveal-item-in-dir", "allow-default-urls"}},
    };
    for (const auto& [key, members] : expected) {
        SCOPED_TRACE(key);
        // The lookup gives a pointer, null for an unknown key. The two ASSERTs that follow guard
        // the dereferences after them, first of the manifest and then of its optional default
        // group.
        const auto* manifest = compiled().manifest(key);
        ASSERT_NE(manifest, nullptr);
        ASSERT_TRUE(manifest->default_group.has_value());
        EXPECT_EQ(manifest->default_group->identifier, "default");
        EXPECT_EQ(manifest->default_group->description, "");
        EXPECT_EQ(manifest->default_group->permissions, members);
        for (const auto& member : members) {
            // "core" has no permissions of its own, and its members, such as "core:path:default",
            // are groups, so looking them up among its permissions would fail.
            if (key != "core") {
                EXPECT_TRUE(manifest->permissions.contains(member))
                    << member << " is no permission";
            }
        }
    }
}

TEST(AccessList, DefaultUrlsAllowFourUrlScopesAndNoCommand) {
    const auto& permissions = compiled().manifest("opener")->permissions;
    const auto found = permissions.find("allow-default-urls");
    // An ASSERT, since reading found->second from the end iterator would be undefined.
    ASSERT_NE(found, permissions.end());
    const PermissionEntry& entry = found->second;
    EXPECT_TRUE(entry.allowed_commands.empty());
    EXPECT_TRUE(entry.denied_commands.empty());
    ASSERT_TRUE(entry.allowed_scope.has_value());
    // The inner braces are meant as JSON objects: nlohmann/json turns a braced list into an object
    // when its elements are pairs that start with a string, and into an array otherwise.
    EXPECT_EQ(*entry.allowed_scope, (std::vector<nlohmann::json>{
                                        {{"url", "mailto:*"}},
                                        {{"url", "tel:*"}},
                                        {{"url", "http://*"}},
                                        {{"url", "https://*"}},
                                    }));
    // Together with the equality above, this shows that the braces gave objects with a "url"
    // member and not nested arrays on both sides.
    EXPECT_TRUE((*entry.allowed_scope)[0].is_object());
    EXPECT_FALSE(entry.denied_scope.has_value());
}

// Nothing is granted or denied: not the commands the bridge's own scripts
// call, not any command of any manifest.
TEST(AccessList, GrantsNothing) {
    // Fixed keys that do not depend on the manifests, among them the empty key and a command name
    // without its "plugin:" prefix. The loop below adds the commands the manifests know.
    std::vector<std::string> keys = {"plugin:opener|open_url",
                                     "plugin:webview|print",
                                     "plugin:window|internal_toggle_maximize",
                                     "plugin:__VANTREL_CHANNEL__|fetch",
                                     "",
                                     "open_url"};
    for (const auto& [key, manifest] : compiled().manifests()) {
        // Lookup keys leave out the "core:" prefix, which is five characters long: "core:window"
        // gives "plugin:window|" and the command. "opener" stays as it is, and so does "core",
        // which has no permissions to add.
        const std::string ns = key.starts_with("core:") ? key.substr(5) : key;
        for (const auto& [identifier, entry] : manifest.permissions) {
            for (const auto& command : entry.allowed_commands) {
                keys.push_back("plugin:" + ns + "|" + command);
            }
        }
    }
    // Keeps the loop below from passing on a nearly empty list. The counts above give 163 core
    // commands and 3 of "opener", which with the 6 fixed keys makes 172.
    EXPECT_GT(keys.size(), 160U);
    for (const auto& key : keys) {
        SCOPED_TRACE(key);
        // A key without grants must give null, not a pointer to an empty list. Callers can
        // therefore tell by the pointer alone that nothing was granted.
        EXPECT_EQ(compiled().allowed_grants(key), nullptr);
        EXPECT_EQ(compiled().denied_grants(key), nullptr);
    }
    EXPECT_EQ(compiled().command_scope(0), nullptr);
    EXPECT_EQ(compiled().global_scope("opener"), nullptr);
}

// A grant for the program's own pages, with no URL pattern and no scope. Without the second
// argument no web view pattern exists, so only the window label can match.
CommandGrant local_grant(std::vector<std::string> windows,
                         std::vector<std::string> web_views = {}) {
    return {.origin = {GrantOrigin::Kind::local, ""},
            .window_patterns = std::move(windows),
            .web_view_patterns = std::move(web_views),
            .scope_key = std::nullopt};
}

// A grant for pages whose URL matches the pattern. It takes window patterns but no web view
// patterns, so the remote cases below turn on the URL and the window label.
CommandGrant remote_grant(std::string url_pattern, std::vector<std::string> windows) {
    return {.origin = {GrantOrigin::Kind::remote, std::move(url_pattern)},
            .window_patterns = std::move(windows),
            .web_view_patterns = {},
            .scope_key = std::nullopt};
}

// Both labels are string views, so a label with a NUL byte inside reaches the caller value at its
// full length.
CommandCaller local_caller(std::string_view window, std::string_view web_view) {
    return {GrantOrigin::Kind::local, "vantrel://localhost", window, web_view};
}

// The web view label is fixed at "main". That cannot affect the results below, because
// remote_grant() makes grants without web view patterns.
CommandCaller remote_caller(std::string_view url, std::string_view window = "main") {
    return {GrantOrigin::Kind::remote, url, window, "main"};
}

// One row of the table below: the name goes into the failure trace, and covers is the answer
// expected from grant_covers().
struct CoverCase {
    const char* name;
    CommandGrant grant;
    CommandCaller caller;
    bool covers;
};

// The rows fix the rule: the kind of origin must agree, a remote URL must match the pattern, and
// then either a window pattern or a web view pattern has to match. With neither sort of pattern
// the grant covers nobody.
TEST(GrantCovers, ChecksOriginThenWindowThenWebView) {
    using namespace std::string_view_literals;
    // URL patterns are matched part by part: a star in the host must not run on into the path or
    // query, even where the whole text would fit. In labels "?" stands for exactly one character,
    // so "view-?" takes "view-1" but not "view-10". The sv suffix keeps all ten characters of
    // "main\0other"; cut at the NUL, it would equal "main" and match.
    const CoverCase cases[] = {
        {"local grant, local caller", local_grant({"main"}), local_caller("main", "main"), true},
        {"local grant, remote caller", local_grant({"main"}),
         remote_caller("https://palvenor.org/"), false},
        {"remote grant, local caller", remote_grant("*", {"main"}), local_caller("main", "main"),
         false},
        {"remote grant, matching URL", remote_grant("https://*.palvenor.org/*", {"main"}),
         remote_caller("https://app.palvenor.org/home"), true},
        {"remote grant, other host", remote_grant("https://*.palvenor.org/*", {"main"}),
         remote_caller("https://palvenor.org.evil.example/home"), false},
        {"remote grant, host pattern reaching into the path",
         remote_grant("https://*.palvenor.org/*", {"main"}),
         remote_caller("https://evil.example/x.palvenor.org/home"), false},
        {"remote grant, host pattern reaching into the query",
         remote_grant("https://*.palvenor.org", {"main"}),
         remote_caller("https://evil.example?.palvenor.org"), false},
        {"origin-only pattern covers every page", remote_grant("https://palvenor.org", {"main"}),
         remote_caller("https://palvenor.org/a/b?c"), true},
        {"path pattern", remote_grant("https://palvenor.org/app/*", {"main"}),
         remote_caller("https://palvenor.org/other"), false},
        {"pattern without authority", remote_grant("mailto:*", {"main"}),
         remote_caller("mailto:a@b.org"), true},
        {"remote grant, matching URL, other window", remote_grant("https://*", {"main"}),
         remote_caller("https://palvenor.org/", "other"), false},
        {"window glob", local_grant({"win-*"}), local_caller("win-7", "x"), true},
        {"window glob does not match", local_grant({"win-*"}), local_caller("main", "x"), false},
        {"second window pattern", local_grant({"a", "m?in"}), local_caller("main", "x"), true},
        {"web view pattern when no window pattern matches", local_grant({"settings"}, {"view-?"}),
         local_caller("main", "view-1"), true},
        {"neither pattern matches", local_grant({"settings"}, {"view-?"}),
         local_caller("main", "view-10"), false},
        {"no patterns", local_grant({}), local_caller("main", "main"), false},
        {"label with a NUL byte", local_grant({"main"}), local_caller("main\0other"sv, "x"), false},
    };
    for (const auto& c : cases) {
        // The row's name is shown with a failure, which would otherwise point at the shared line
        // below.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(grant_covers(c.grant, c.caller), c.covers);
    }
}

TEST(AccessList, HandMadeTablesAreLookedUpByKey) {
    AccessList::GrantTable allowed;
    allowed["plugin:opener|open_url"] = {local_grant({"main"})};
    // The second constructor argument is the table that allowed_grants() reads. The remaining
    // tables stay empty, so a grant found elsewhere would show that the tables are mixed up.
    const AccessList list({}, std::move(allowed), {}, {}, {});
    const auto* grants = list.allowed_grants("plugin:opener|open_url");
    ASSERT_NE(grants, nullptr);
    ASSERT_EQ(grants->size(), 1U);
    EXPECT_TRUE(grant_covers(grants->front(), local_caller("main", "main")));
    EXPECT_EQ(list.denied_grants("plugin:opener|open_url"), nullptr);
    // The key has to match as a whole: another command of the same plugin finds nothing.
    EXPECT_EQ(list.allowed_grants("plugin:opener|open_path"), nullptr);
}

// A command's own view of its scope: counts how often it is made.
struct UrlScope {
    // Shared by the tests that use this type, so each sets it to zero before asking for scopes. It
    // is atomic because the threaded test could run constructors at the same time if the cache
    // failed to prevent it.
    static inline std::atomic<int> made{0};
    // The caches build a typed scope from the resolved one through this constructor. It reads the
    // allowed entries only, and at() throws if an entry has no "url".
    explicit UrlScope(const ResolvedScope& scope) {
        ++made;
        for (const auto& entry : scope.allowed) {
            urls.push_back(entry.at("url").get<std::string>());
        }
    }
    std::vector<std::string> urls;
};

TEST(ScopeCaches, MakeEachTypedScopeOnceAndKeepIt) {
    // One allowed entry, a JSON object with a "url" member, and no denied entries.
    const ResolvedScope scope{{{{"url", "https://*"}}}, {}};
    // The fourth argument holds command scopes by number and the fifth global scopes by manifest
    // key. The same scope goes into both, so the tests below tell the caches apart by address, not
    // by content.
    const AccessList list({}, {}, {}, {{7, scope}}, {{"opener", scope}});
    UrlScope::made = 0;

    const UrlScope* first = list.typed_command_scope<UrlScope>(7);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->urls, std::vector<std::string>{"https://*"});
    // The same address as before means that the kept object is returned, neither rebuilt nor
    // copied. Callers may hold on to the pointer while the list lives.
    EXPECT_EQ(list.typed_command_scope<UrlScope>(7), first);
    EXPECT_EQ(UrlScope::made, 1);
    // An unknown number gives null and makes no object, which the final count of two confirms.
    EXPECT_EQ(list.typed_command_scope<UrlScope>(8), nullptr);

    const UrlScope* global = list.typed_global_scope<UrlScope>("opener");
    ASSERT_NE(global, nullptr);
    EXPECT_NE(global, first) << "the two caches are apart";
    EXPECT_EQ(list.typed_global_scope<UrlScope>("opener"), global);
    EXPECT_EQ(list.typed_global_scope<UrlScope>("core"), nullptr);
    // One object for command scope 7 and one for the global scope of "opener". The repeated and
    // the failed lookups added none.
    EXPECT_EQ(UrlScope::made, 2);
}

TEST(ScopeCaches, ThreadsAskingTogetherGetOneForm) {
    // A new list has made no typed scope yet, so the threads compete for the first creation. The
    // empty scope is enough, since only the number of constructions and the addresses matter.
    const AccessList list({}, {}, {}, {{1, ResolvedScope{}}}, {});
    UrlScope::made = 0;
    // Sized before the threads start and not resized after, so that each thread can write its own
    // element without a lock.
    std::vector<const UrlScope*> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        // The index is captured by value because the loop changes it while the threads run. The
        // vectors and the list are captured by reference and outlive the threads, which are joined
        // below.
        threads.emplace_back(
            [&list, &seen, i] { seen[i] = list.typed_command_scope<UrlScope>(1); });
    }
    for (auto& thread : threads) {
        // Joining makes the threads' writes visible before they are read below. A thread destroyed
        // while still joinable would end the program.
        thread.join();
    }
    EXPECT_EQ(UrlScope::made, 1);
    for (const auto* form : seen) {
        // Comparing with the first element is enough to show that the eight threads were given one
        // and the same object.
        EXPECT_EQ(form, seen[0]);
    }
}

} // namespace
} // namespace palvenor
