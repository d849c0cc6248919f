// SPDX-License-Identifier: MIT
#pragma once

#include "shell/gtk/gobject_ptr.h"
#include "shell/linux/compositing.h"
#include "shell/platform.h"

#include <webkit2/webkit2.h>

#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace palvenor::gtk {

enum class WebsiteDataStorage { persistent, ephemeral };

// The engine's shared state for the web views of one website data store: the
// store itself, the web-process sandbox, the custom schemes and downloads.
class WebContext {
public:
    // Persistent data lives in folders named by `identifier` under the user's
    // XDG data and cache folders, cookies included. Main thread, before any web
    // view of this context exists.
    WebContext(WebsiteDataStorage storage, std::string_view identifier, bool mock_capture_devices,
               HardwareAcceleration acceleration);

    WebKitWebContext* get() const { return context_.get(); }
    bool mock_capture_devices() const { return mock_capture_devices_; }
    // How its web views composite, as chosen for the machine.
    HardwareAcceleration acceleration() const { return acceleration_; }

    // Registers `scheme` with its traits the first time a web view names it.
    // Its requests go to the web view that made them.
    void add_scheme(const CustomScheme& scheme);

private:
    GObjectPtr<WebKitWebContext> context_;
    std::set<std::string, std::less<>> schemes_;
    bool mock_capture_devices_;
    HardwareAcceleration acceleration_;
};

} // namespace palvenor::gtk
