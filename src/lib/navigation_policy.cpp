#include "src/lib/navigation_policy.h"

#include "shell/host_match.h"

#include <algorithm>

namespace palvenor {

std::optional<ServiceHost> ServiceHost::from_home_url(const Url& home_url) {
    if (!home_url.host() || home_url.host()->empty()) {
        return std::nullopt;
    }
    std::string name = *home_url.host();
    std::ranges::transform(name, name.begin(), [](char c) {
        return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return ServiceHost(std::move(name));
}

NavigationPolicy::NavigationPolicy(ServiceHost service_host, OpenUrlFunction open_url)
    : service_host_(std::move(service_host))
    , open_url_(std::move(open_url)) {}

bool NavigationPolicy::operator()(const Url& target) const {
    if (target.host() && is_service_host_or_subdomain(*target.host(), service_host_.name())) {
        return true;
    }
    if (target.scheme() == "http" || target.scheme() == "https") {
        // The browser shows it; whether the opener succeeded changes nothing here.
        (void)open_url_(OpenRequest{.target = target.text(), .application = std::nullopt});
    }
    return false;
}

} // namespace palvenor
