// SPDX-License-Identifier: MIT
#pragma once

// The compiled settings: this is the program's whole configuration. Of the
// settings the running program reads, every one not set in app_settings.cpp
// is absent, empty or off.

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace palvenor {

struct IdentitySettings {
    std::string product_name;
    std::string version;
    std::string identifier;
};

// Read only by the build step that makes the asset table.
struct FrontendSettings {
    std::string asset_folder;                  // the folder the embedded assets come from
    std::optional<std::string> dev_server_url; // absent: assets are always embedded
};

// A window that start-up would create from the settings.
struct WindowDeclaration {
    std::string label;
};

struct ApplicationSettings {
    // Empty: the one window is made by the set-up hook, not from the settings.
    std::vector<WindowDeclaration> windows;
    std::optional<std::string> tray_icon;
    bool global_api_object = false; // whether pages get a global API object
};

// How pages reach the host: "brownfield" posts bridge messages straight to
// the host, with no isolation frame in between.
enum class BridgePattern { brownfield };

struct SecuritySettings {
    std::optional<std::string> content_security_policy;
    std::optional<std::string> dev_content_security_policy;
    std::optional<std::map<std::string, std::string>> extra_response_headers;
    bool freeze_prototype = false; // freezing Object.prototype in every page
    BridgePattern bridge_pattern = BridgePattern::brownfield;
    std::vector<std::string> capabilities;
    // Serving local files to pages does not exist in this program, so it has no setting.
};

struct PixelSize {
    unsigned width = 0;
    unsigned height = 0;
    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

struct PixelPosition {
    int x = 0;
    int y = 0;
    friend bool operator==(const PixelPosition&, const PixelPosition&) = default;
};

struct DiskImageLayout {
    PixelSize window;
    PixelPosition application_icon;
    PixelPosition applications_link; // the link to the Applications folder
};

// Read only by the step that builds the application bundle and disk image.
struct PackagingSettings {
    std::vector<std::string> icons; // in bundle order
    std::string minimum_macos_version;
    DiskImageLayout disk_image;
    std::string minimum_ios_version;
    unsigned minimum_android_sdk = 0;
    std::string rpm_release;
    std::optional<std::string> copyright;
    std::optional<std::string> publisher;
    std::optional<std::string> homepage;
    std::optional<std::string> license;
    std::optional<std::string> category;
    std::optional<std::string> short_description;
    std::optional<std::string> long_description;
};

struct AppSettings {
    IdentitySettings identity;
    FrontendSettings frontend;
    ApplicationSettings application;
    SecuritySettings security;
    // Per-extension settings by extension name; empty, so every extension runs on its defaults.
    std::map<std::string, nlohmann::json> extensions;
    PackagingSettings packaging;
};

AppSettings app_settings();

} // namespace palvenor
