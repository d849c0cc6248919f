// SPDX-License-Identifier: MIT
#pragma once

#include "shell/application.h"
#include "shell/window/main_window_spec.h"
#include "src/lib/build_settings.h"

#include <expected>
#include <string>

namespace palvenor {

// The main window's description: label "main", the home URL, title
// "Palvenor", 1100 x 780, no smaller than 380 x 560, and the navigation
// policy that keeps the service's host and subdomains in the window and hands
// other web links to the system opener. Fails when the home URL is not an
// absolute URL with a host.
std::expected<MainWindowSpec, std::string> main_window_spec(const BuildSettings& settings);

// The set-up hook: creates the main window from main_window_spec(). A home URL
// that does not parse ends the process; a window the shell cannot create is
// the hook's error.
SetupHook make_setup_hook(const BuildSettings& settings);

} // namespace palvenor
