// SPDX-License-Identifier: MIT
#pragma once

#include "context/access_list.h"
#include "context/app_identity.h"
#include "context/app_settings.h"
#include "context/asset_table.h"
#include "context/window_icon.h"

#include <optional>
#include <string>

namespace palvenor {

// Everything fixed when the program was built: settings, identity, embedded
// assets, window icon and access list. Built once at start-up, then moved to
// its owner and shared by reference; it is never copied and never changes.
class GeneratedContext {
public:
    GeneratedContext(const GeneratedContext&) = delete;
    GeneratedContext& operator=(const GeneratedContext&) = delete;
    GeneratedContext(GeneratedContext&&) = default;
    GeneratedContext& operator=(GeneratedContext&&) = default;
    ~GeneratedContext() = default;

    const AppSettings& settings() const { return settings_; }
    const AppIdentity& identity() const { return identity_; }
    const AssetTable& assets() const { return assets_; }
    const WindowIcon& window_icon() const { return window_icon_; }
    // Absent: the program never replaces the icon the platform shows for the application.
    const std::optional<WindowIcon>& application_icon() const { return application_icon_; }
    const AccessList& access_list() const { return access_list_; }
    // Absent: no extension gives pages a script that defines a global API object.
    const std::optional<std::string>& extension_api_script() const { return extension_api_script_; }

private:
    friend GeneratedContext build_generated_context(AssetTable assets);

    GeneratedContext(AppSettings settings, AppIdentity identity, AssetTable assets,
                     WindowIcon window_icon, AccessList access_list);

    AppSettings settings_;
    AppIdentity identity_;
    AssetTable assets_;
    WindowIcon window_icon_;
    std::optional<WindowIcon> application_icon_;
    AccessList access_list_;
    std::optional<std::string> extension_api_script_;
};

// Builds the whole context around `assets` (normally embedded_asset_table()).
// A version text that is not a semantic version ends the process with a
// failure report on standard error; the compiled "0.1.0" always parses.
GeneratedContext build_generated_context(AssetTable assets);

} // namespace palvenor
