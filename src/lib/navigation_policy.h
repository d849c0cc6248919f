#pragma once

#include "opener/open_url.h"
#include "shell/url.h"

#include <expected>
#include <functional>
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

// The open-URL operation as the policy uses it.
using OpenUrlFunction = std::function<std::expected<void, std::string>(const OpenRequest&)>;

// The main web view's decision on each navigation: true keeps it in the
// window. A web link (http or https) to any other host is handed to the
// system opener instead and refused; every other kind of target is refused.
class NavigationPolicy {
public:
    NavigationPolicy(ServiceHost service_host, OpenUrlFunction open_url);

    bool operator()(const Url& target) const;

    // The host whose pages (and its subdomains') stay in the window.
    const ServiceHost& service_host() const { return service_host_; }

private:
    ServiceHost service_host_;
    OpenUrlFunction open_url_;
};

} // namespace palvenor
