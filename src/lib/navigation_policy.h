// SPDX-License-Identifier: MIT
#pragma once

#include "base/url.h"
#include "opener/open_url.h"
#include "shell/navigation/navigation_request.h"
#include "src/lib/launch_limiter.h"

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace palvenor {

// The host of the home URL, in lower case. Its pages and those of all its
// subdomains stay in the main window.
class ServiceHost {
public:
    // Absent when the home URL has no host.
    static std::optional<ServiceHost> from_home_url(const Url& home_url);

    const std::string& name() const { return name_; }

private:
    explicit ServiceHost(std::string name)
        : name_(std::move(name)) {}

    std::string name_;
};

// The open-URL operation as the policy uses it. It must return at once: the
// policy runs on the main thread, in the middle of the engine's question.
using OpenUrlFunction = std::function<std::expected<void, std::string>(const OpenRequest&)>;

// The main web view's decision on each navigation: true keeps it in the
// window. Only web pages (http or https) of the service host and its
// subdomains stay; a frame may also show its own empty or inline document
// (about:blank, about:srcdoc). A web link to any other host that the top frame
// follows is handed to the system opener instead and refused, as far as the
// launch limiter lets the page launch the browser; the same link in a
// sub-frame (an embedded player, a map), or in a frame the backend cannot
// tell, is refused silently. Every other kind of target is refused, a frame's
// own document in the top frame or in a frame that cannot be told included.
// Copies share one limiter.
class NavigationPolicy {
public:
    NavigationPolicy(ServiceHost service_host, OpenUrlFunction open_url,
                     LaunchLimiter limiter = LaunchLimiter());

    // Without a frame and initiator: the top frame, at the user's request.
    bool operator()(const Url& target, NavigationFrame frame = NavigationFrame::top,
                    NavigationInitiator initiator = NavigationInitiator::user,
                    UserAction user_action = UserAction::unknown) const;

    // The host whose pages (and its subdomains') stay in the window.
    const ServiceHost& service_host() const { return service_host_; }

private:
    ServiceHost service_host_;
    OpenUrlFunction open_url_;
    std::shared_ptr<LaunchLimiter> limiter_;
};

} // namespace palvenor
