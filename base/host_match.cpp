// SPDX-License-Identifier: MIT
#include "base/host_match.h"

namespace palvenor {

// Compares hosts as bytes, so letter case counts.
bool is_service_host_or_subdomain(std::string_view host, std::string_view service_host) {
    // Without this, a host ending in a dot would match an empty name.
    if (service_host.empty()) {
        return false;
    }
    if (host == service_host) {
        return true;
    }
    // The strict size test keeps the dot's index from wrapping below zero.
    return host.size() > service_host.size() && host.ends_with(service_host) &&
           host[host.size() - service_host.size() - 1] == '.';
}

} // namespace palvenor
