// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace palvenor {

// Whether `host` is the service host or one of its subdomains, at any depth:
// equal byte for byte, or longer and ending with "." and the service host.
// "evilpalvenor.org" lacks the dot and is another host.
bool is_service_host_or_subdomain(std::string_view host, std::string_view service_host);

} // namespace palvenor
