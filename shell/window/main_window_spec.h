// SPDX-License-Identifier: MIT
#pragma once

#include "base/url.h"
#include "shell/navigation/navigation_request.h"

#include <cstdint>
#include <optional>
#include <string>

namespace palvenor {

enum class TitleBarStyle { visible, transparent, overlay };
enum class Theme { light, dark };
enum class BackgroundThrottling { disabled, suspend, throttle };

// A point in logical pixels.
struct LogicalPosition {
    double x = 0.0;
    double y = 0.0;

    bool operator==(const LogicalPosition&) const = default;
};

struct Rgba {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 0;

    bool operator==(const Rgba&) const = default;
};

// The settings of one window and its web view. Every field starts at the
// shell's default; sizes are logical pixels. A member's configuration key is
// its name in lower camel case (min_width: "minWidth"); the defaults test in
// tests/unit/main_window_spec_test.cpp holds the table of keys and values.
//
// A setting that no backend could honour other than by its default has no
// field: no developer tools (the page inspector is never available), no zoom
// keys (no key zooms the page on either backend), no proxy (the system's
// network settings apply, as the engine does by itself) and no parent window
// (the one window is top-level).
struct MainWindowSpec {
    MainWindowSpec(std::string label, Url url)
        : label(std::move(label))
        , url(std::move(url)) {}

    // The window.
    std::string label;
    Url url;
    std::string title;
    double width = 800.0;
    double height = 600.0;
    std::optional<double> min_width;
    std::optional<double> min_height;
    std::optional<double> max_width;
    std::optional<double> max_height;
    // Absent: the window is centred.
    std::optional<double> x;
    std::optional<double> y;
    bool resizable = true;
    bool minimizable = true;
    bool maximizable = true;
    bool closable = true;
    bool decorations = true;
    TitleBarStyle title_bar_style = TitleBarStyle::visible;
    bool hidden_title = false;
    std::optional<LogicalPosition> traffic_light_position;
    bool visible = true;
    bool focus = true;
    bool focusable = true;
    bool maximized = false;
    bool fullscreen = false;
    bool always_on_top = false;
    bool always_on_bottom = false;
    bool visible_on_all_workspaces = false;
    bool content_protected = false;
    // Absent: the system's light or dark appearance.
    std::optional<Theme> theme;
    std::optional<Rgba> background_color;
    bool transparent = false;
    bool shadow = true;
    std::optional<std::string> tabbing_identifier;

    // The web view.
    std::optional<std::string> user_agent;
    bool incognito = false;
    std::optional<std::string> data_store_identifier;
    bool javascript_disabled = false;
    bool accept_first_mouse = false;
    bool allow_link_preview = true;
    bool drag_drop_enabled = true;
    std::optional<BackgroundThrottling> background_throttling;

    // The program's decision on each navigation; empty: every navigation is
    // allowed as far as the extensions allow it.
    NavigationRule navigation_rule;
    // The host whose pages (and its subdomains') the window keeps, and which
    // alone may show notifications and use the camera; empty: none.
    std::string service_host;
};

} // namespace palvenor
