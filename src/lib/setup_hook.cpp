#include "src/lib/setup_hook.h"

#include "context/app_constants.h"
#include "opener/open_url.h"
#include "src/lib/failure_report.h"
#include "src/lib/navigation_policy.h"

namespace palvenor {

std::expected<MainWindowSpec, std::string> main_window_spec(const BuildSettings& settings) {
    auto home_url = Url::parse(settings.home_url);
    if (!home_url) {
        return std::unexpected("the home URL \"" + std::string(settings.home_url) +
                               "\" is not an absolute URL");
    }
    auto service_host = ServiceHost::from_home_url(*home_url);
    if (!service_host) {
        return std::unexpected("the home URL \"" + std::string(settings.home_url) +
                               "\" has no host");
    }

    MainWindowSpec spec("main", std::move(*home_url));
    spec.title = app_constants::product_name;
    spec.width = 1100.0;
    spec.height = 780.0;
    spec.minWidth = 380.0;
    spec.minHeight = 560.0;
    spec.navigation_policy.emplace(
        std::move(*service_host),
        [opener = std::string(settings.opener)](const OpenRequest& request) {
            return open_url(opener, request);
        });
    return spec;
}

SetupHook make_setup_hook(const BuildSettings& settings) {
    return [settings](Application& app) -> std::expected<void, std::string> {
        auto spec = main_window_spec(settings);
        if (!spec) {
            fail_start(spec.error());
        }
        return app.create_window(std::move(*spec));
    };
}

} // namespace palvenor
