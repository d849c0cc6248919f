#include "src/lib/navigation_policy.h"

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
    if (const auto& host = target.host()) {
        const std::string& service = service_host_.name();
        if (*host == service) {
            return true;
        }
        // A subdomain at any depth; "evilpalvenor.org" lacks the dot and is another host.
        if (host->size() > service.size() && host->ends_with(service) &&
            (*host)[host->size() - service.size() - 1] == '.') {
            return true;
        }
    }
    if (target.scheme() == "http" || target.scheme() == "https") {
        // The browser shows it; whether the opener succeeded changes nothing here.
        (void)open_url_(OpenRequest{.target = target.text(), .application = std::nullopt});
    }
    return false;
}

} // namespace palvenor
