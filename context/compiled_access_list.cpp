// SPDX-License-Identifier: MIT
// The manifests of the extensions this program contains: the window shell's
// built-in command groups and the link-opening extension. Each command has
// an "allow-" and a "deny-" permission; the program declares no capability,
// so every grant table is empty.
//
// Each command list starts with the commands that its extension's default
// group allows, in the group's order.

#include "context/access_list.h"

#include <array>
#include <span>
#include <string_view>

namespace palvenor {

namespace {

using namespace std::string_view_literals;

// The order matters: compiled_access_list() passes 8 for this list, so the entries up to
// "supports_multiple_windows" are in the default group and "default_window_icon" is the first that
// is not. A new command that should not be allowed by default belongs after those eight.
constexpr auto app_commands = std::to_array({
    "version"sv,
    "name"sv,
    "vantrel_version"sv,
    "identifier"sv,
    "bundle_type"sv,
    "register_listener"sv,
    "remove_listener"sv,
    "supports_multiple_windows"sv,
    "default_window_icon"sv,
    "set_app_theme"sv,
    "app_show"sv,
    "app_hide"sv,
    "set_dock_visibility"sv,
    "fetch_data_store_identifiers"sv,
    "remove_data_store"sv,
});
// Catches a dropped or extra entry at compile time, but not a swapped one: moving a command across
// the default boundary still passes.
static_assert(app_commands.size() == 15);

// The sv suffix makes std::to_array deduce string_view elements, which manifest_of() needs for its
// span; plain literals would give an array of const char*.
constexpr auto event_commands = std::to_array({"listen"sv, "unlisten"sv, "emit"sv, "emit_to"sv});

constexpr auto image_commands =
    std::to_array({"new"sv, "from_bytes"sv, "from_path"sv, "rgba"sv, "size"sv});

// Names such as "new" and "set_icon" also occur in other lists. They don't clash, because each
// list becomes a manifest of its own under its own key.
constexpr auto menu_commands = std::to_array({
    "new"sv,
    "append"sv,
    "prepend"sv,
    "insert"sv,
    "remove"sv,
    "remove_at"sv,
    "items"sv,
    "get"sv,
    "popup"sv,
    "create_default"sv,
    "set_as_app_menu"sv,
    "set_as_window_menu"sv,
    "text"sv,
    "set_text"sv,
    "is_enabled"sv,
    "set_enabled"sv,
    "set_accelerator"sv,
    "set_as_windows_menu_for_nsapp"sv,
    "set_as_help_menu_for_nsapp"sv,
    "is_checked"sv,
    "set_checked"sv,
    "set_icon"sv,
});
static_assert(menu_commands.size() == 22);

constexpr auto path_commands = std::to_array({
    "resolve_directory"sv,
    "resolve"sv,
    "normalize"sv,
    "join"sv,
    "dirname"sv,
    "extname"sv,
    "basename"sv,
    "is_absolute"sv,
});

constexpr auto resources_commands = std::to_array({"close"sv});

constexpr auto tray_commands = std::to_array({
    "new"sv,
    "get_by_id"sv,
    "remove_by_id"sv,
    "set_icon"sv,
    "set_menu"sv,
    "set_tooltip"sv,
    "set_title"sv,
    "set_visible"sv,
    "set_temp_dir_path"sv,
    "set_icon_as_template"sv,
    "set_icon_with_as_template"sv,
    "set_show_menu_on_left_click"sv,
});
static_assert(tray_commands.size() == 12);

// Only the first four are allowed by default, so "create_webview" and everything after it need a
// grant of their own.
constexpr auto web_view_commands = std::to_array({
    "get_all_webviews"sv,
    "webview_position"sv,
    "webview_size"sv,
    "internal_toggle_devtools"sv,
    "create_webview"sv,
    "create_webview_window"sv,
    "print"sv,
    "webview_close"sv,
    "set_webview_size"sv,
    "set_webview_position"sv,
    "set_webview_focus"sv,
    "set_webview_zoom"sv,
    "webview_hide"sv,
    "webview_show"sv,
    "set_webview_background_color"sv,
    "clear_all_browsing_data"sv,
    "reparent"sv,
    "set_webview_auto_resize"sv,
});
static_assert(web_view_commands.size() == 18);

constexpr auto window_commands = std::to_array({
    // The ones the default group allows.
    "get_all_windows"sv,
    "scale_factor"sv,
    "inner_position"sv,
    "outer_position"sv,
    "inner_size"sv,
    "outer_size"sv,
    "is_fullscreen"sv,
    "is_minimized"sv,
    "is_maximized"sv,
    "is_focused"sv,
    "is_decorated"sv,
    "is_resizable"sv,
    "is_maximizable"sv,
    "is_minimizable"sv,
    "is_closable"sv,
    "is_visible"sv,
    "is_enabled"sv,
    "title"sv,
    "current_monitor"sv,
    "primary_monitor"sv,
    "monitor_from_point"sv,
    "available_monitors"sv,
    "cursor_position"sv,
    "theme"sv,
    "is_always_on_top"sv,
    "activity_name"sv,
    "scene_identifier"sv,
    "internal_toggle_maximize"sv,
    // The ones that change a window.
    "create"sv,
    "center"sv,
    "request_user_attention"sv,
    "set_enabled"sv,
    "set_resizable"sv,
    "set_maximizable"sv,
    "set_minimizable"sv,
    "set_closable"sv,
    "set_title"sv,
    "maximize"sv,
    "unmaximize"sv,
    "toggle_maximize"sv,
    "minimize"sv,
    "unminimize"sv,
    "show"sv,
    "hide"sv,
    "close"sv,
    "destroy"sv,
    "set_decorations"sv,
    "set_shadow"sv,
    "set_effects"sv,
    "set_always_on_top"sv,
    "set_always_on_bottom"sv,
    "set_content_protected"sv,
    "set_size"sv,
    "set_min_size"sv,
    "set_max_size"sv,
    "set_size_constraints"sv,
    "set_position"sv,
    "set_fullscreen"sv,
    "set_focus"sv,
    "set_icon"sv,
    "set_skip_taskbar"sv,
    "set_cursor_grab"sv,
    "set_cursor_visible"sv,
    "set_cursor_icon"sv,
    "set_cursor_position"sv,
    "set_ignore_cursor_events"sv,
    "start_dragging"sv,
    "start_resize_dragging"sv,
    "set_progress_bar"sv,
    "set_badge_count"sv,
    "set_badge_label"sv,
    "set_overlay_icon"sv,
    "set_title_bar_style"sv,
    "set_theme"sv,
    "set_visible_on_all_workspaces"sv,
    "set_background_color"sv,
    "set_simple_fullscreen"sv,
    "set_focusable"sv,
});
// 28 commands for the default group and 50 that change a window. If the first part grows or
// shrinks, the 28 passed in compiled_access_list() must change with it.
static_assert(window_commands.size() == 78);

constexpr auto opener_commands =
    std::to_array({"open_url"sv, "reveal_item_in_dir"sv, "open_path"sv});

// Selects both the identifier's prefix and, in manifest_of(), which of an entry's two command
// lists is filled.
enum class Effect { allow, deny };

// "allow-" or "deny-" and the command name with each "_" turned into "-".
std::string permission_identifier(Effect effect, std::string_view command) {
    std::string identifier = effect == Effect::allow ? "allow-" : "deny-";
    for (const char c : command) {
        // For example, Effect::deny with "set_app_theme" gives "deny-set-app-theme". The command
        // name itself keeps its underscores in the entry's command list.
        identifier += c == '_' ? '-' : c;
    }
    return identifier;
}

PermissionGroup default_group(std::vector<std::string> members) {
    return {.identifier = "default", .description = "", .permissions = std::move(members)};
}

// The two permissions of every command, and a default group allowing the
// first `default_count` commands.
ExtensionManifest manifest_of(std::span<const std::string_view> commands,
                              std::size_t default_count) {
    ExtensionManifest manifest;
    std::vector<std::string> defaults;
    // `default_count` must not exceed the list's size, since span::first() has undefined behaviour
    // beyond it. Lists that are allowed whole pass their own size().
    for (const auto command : commands.first(default_count)) {
        // Built by the same function as the keys below, so each member of the default group names
        // a permission that this manifest really holds.
        defaults.push_back(permission_identifier(Effect::allow, command));
    }
    manifest.default_group = default_group(std::move(defaults));
    // Runs over the whole list, default commands included: the 15 app commands give 30
    // permissions, of which the default group names 8. The others exist but take effect by default
    // nowhere in this manifest.
    for (const auto command : commands) {
        for (const auto effect : {Effect::allow, Effect::deny}) {
            PermissionEntry entry;
            entry.identifier = permission_identifier(effect, command);
            (effect == Effect::allow ? entry.allowed_commands : entry.denied_commands)
                .emplace_back(command);
            // std::move is only a cast here; the key is copied from the identifier before the
            // entry's contents are moved into the value.
            manifest.permissions.emplace(entry.identifier, std::move(entry));
        }
    }
    return manifest;
}

// Besides its commands' permissions, the link-opening extension has
// "allow-default-urls": no command, only the URL scopes a default setup allows.
ExtensionManifest opener_manifest() {
    // The 2 covers "open_url" and "reveal_item_in_dir"; "open_path" gets its two permissions but
    // stays out of the default group.
    auto manifest = manifest_of(opener_commands, 2);
    PermissionEntry default_urls;
    default_urls.identifier = "allow-default-urls";
    // The doubled braces make each element a JSON object such as {"url": "mailto:*"}; with single
    // braces it would become an array of two strings.
    default_urls.allowed_scope = std::vector<nlohmann::json>{
        {{"url", "mailto:*"}}, {{"url", "tel:*"}}, {{"url", "http://*"}}, {{"url", "https://*"}}};
    // Must come before the entry is moved from on the next line. manifest_of() has already set the
    // default group, which now holds "allow-open-url", "allow-reveal-item-in-dir" and
    // "allow-default-urls".
    manifest.default_group->permissions.push_back(default_urls.identifier);
    manifest.permissions.emplace(default_urls.identifier, std::move(default_urls));
    return manifest;
}

} // namespace

// Builds a fresh list on each call, with one manifest per extension keyed by its name. The numbers
// passed to manifest_of() are positions in the lists above, so they and the order of those lists
// must change together.
AccessList compiled_access_list() {
    AccessList::Manifests manifests;
    ExtensionManifest core;
    // "core" has no permissions of its own, only this group of groups. Each name is a manifest key
    // from below plus ":default", so a command group added or renamed there needs the same change
    // here. "opener" is not part of it.
    core.default_group =
        default_group({"core:path:default", "core:event:default", "core:window:default",
                       "core:webview:default", "core:app:default", "core:image:default",
                       "core:resources:default", "core:menu:default", "core:tray:default"});
    manifests.emplace("core", std::move(core));
    manifests.emplace("core:app", manifest_of(app_commands, 8));
    manifests.emplace("core:event", manifest_of(event_commands, event_commands.size()));
    manifests.emplace("core:image", manifest_of(image_commands, image_commands.size()));
    manifests.emplace("core:menu", manifest_of(menu_commands, menu_commands.size()));
    manifests.emplace("core:path", manifest_of(path_commands, path_commands.size()));
    manifests.emplace("core:resources", manifest_of(resources_commands, resources_commands.size()));
    manifests.emplace("core:tray", manifest_of(tray_commands, tray_commands.size()));
    manifests.emplace("core:webview", manifest_of(web_view_commands, 4));
    manifests.emplace("core:window", manifest_of(window_commands, 28));
    manifests.emplace("opener", opener_manifest());
    // The four empty arguments are the grant tables, so the manifests only describe what could be
    // granted.
    return AccessList(std::move(manifests), {}, {}, {}, {});
}

} // namespace palvenor
