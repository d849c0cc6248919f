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
// shell's default; sizes are logical pixels. There is no field for developer
// tools: the page inspector is never available.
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
    std::optional<double> minWidth;
    std::optional<double> minHeight;
    std::optional<double> maxWidth;
    std::optional<double> maxHeight;
    // Absent: the window is centred.
    std::optional<double> x;
    std::optional<double> y;
    bool resizable = true;
    bool minimizable = true;
    bool maximizable = true;
    bool closable = true;
    bool decorations = true;
    TitleBarStyle titleBarStyle = TitleBarStyle::visible;
    bool hiddenTitle = false;
    std::optional<LogicalPosition> trafficLightPosition;
    bool visible = true;
    bool focus = true;
    bool focusable = true;
    bool maximized = false;
    bool fullscreen = false;
    bool alwaysOnTop = false;
    bool alwaysOnBottom = false;
    bool visibleOnAllWorkspaces = false;
    bool contentProtected = false;
    // Absent: the system's light or dark appearance.
    std::optional<Theme> theme;
    std::optional<Rgba> backgroundColor;
    bool transparent = false;
    bool shadow = true;
    std::optional<std::string> tabbingIdentifier;
    // The label of the parent window; absent for a top-level window.
    std::optional<std::string> parent;

    // The web view.
    std::optional<std::string> userAgent;
    bool incognito = false;
    std::optional<std::string> dataStoreIdentifier;
    bool javascriptDisabled = false;
    bool zoomHotkeysEnabled = false;
    bool acceptFirstMouse = false;
    bool allowLinkPreview = true;
    bool dragDropEnabled = true;
    std::optional<BackgroundThrottling> backgroundThrottling;
    std::optional<Url> proxyUrl;

    // The program's decision on each navigation; empty: every navigation is
    // allowed as far as the extensions allow it.
    NavigationRule navigation_rule;
    // The host whose pages (and its subdomains') the window keeps, and which
    // alone may show notifications and use the camera; empty: none.
    std::string service_host;
};

} // namespace palvenor
