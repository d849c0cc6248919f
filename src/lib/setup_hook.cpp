// SPDX-License-Identifier: MIT
#include "src/lib/setup_hook.h"

#include "base/failure_report.h"
#include "base/try.h"
#include "context/app_constants.h"
#include "opener/open_url.h"
#include "src/lib/home_page.h"
#include "src/lib/navigation_policy.h"

namespace palvenor {

// Describes the main window from the build settings and creates it when the set-up hook runs. The
// home URL supplies both the page to load and the host that the navigation rule keeps.
std::expected<MainWindowSpec, std::string> main_window_spec(const BuildSettings& settings) {
    PALVENOR_TRY(auto home, read_home_page(settings.home_url));

    MainWindowSpec window_spec("main", std::move(home.url));
    window_spec.title = app_constants::product_name;
    window_spec.width = 1100.0;
    window_spec.height = 780.0;
    window_spec.min_width = 380.0;
    window_spec.min_height = 560.0;
    // Reads the name before the policy below takes home.host by move.
    window_spec.service_host = home.host.name();
    // Copies the opener into a string the rule owns, since settings.opener is only a view.
    window_spec.navigation_rule = NavigationPolicy(
        std::move(home.host), [opener = std::string(settings.opener)](const OpenRequest& request) {
            return start_open_url(opener, request);
        });
    return window_spec;
}

SetupHook make_setup_hook(const BuildSettings& settings) {
    // Captures a copy of settings, so the hook can outlive the caller's object.
    return [settings](Application& app) -> std::expected<void, std::string> {
        auto window_spec = main_window_spec(settings);
        if (!window_spec) {
            fail_start(window_spec.error());
        }
        return app.create_window(std::move(*window_spec));
    };
}

} // namespace palvenor
