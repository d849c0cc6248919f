// SPDX-License-Identifier: MIT
#include "src/lib/navigation_policy.h"

#include "base/ascii.h"
#include "base/host_match.h"

#include <algorithm>

namespace palvenor {

std::optional<ServiceHost> ServiceHost::from_home_url(const Url& home_url) {
    if (!home_url.host() || home_url.host()->empty()) {
        return std::nullopt;
    }
    return ServiceHost(ascii_lower(*home_url.host()));
}

namespace {

bool is_web_url(const Url& url) {
    return url.scheme() == "http" || url.scheme() == "https";
}

// The documents a frame makes of its own: the empty one and its srcdoc
// attribute's, whatever query or fragment follows.
bool is_frame_document(const Url& url) {
    return url.scheme() == "about" && (url.path() == "blank" || url.path() == "srcdoc");
}

} // namespace

NavigationPolicy::NavigationPolicy(ServiceHost service_host, OpenUrlFunction open_url,
                                   LaunchLimiter limiter)
    : service_host_(std::move(service_host))
    , open_url_(std::move(open_url))
    , limiter_(std::make_shared<LaunchLimiter>(std::move(limiter))) {}

bool NavigationPolicy::operator()(const Url& target, NavigationFrame frame,
                                  NavigationInitiator initiator, UserAction user_action) const {
    if (!is_web_url(target)) {
        return frame == NavigationFrame::sub && is_frame_document(target);
    }
    if (target.host() && is_service_host_or_subdomain(*target.host(), service_host_.name())) {
        return true;
    }
    if (frame == NavigationFrame::top && limiter_->allow(initiator, user_action)) {
        // The browser shows it; whether the opener succeeded changes nothing here.
        (void)open_url_(OpenRequest{.target = target.text(), .application = std::nullopt});
    }
    return false;
}

} // namespace palvenor
