/*
 * Decides media capture by comparing the current page's host with the service host.
 */
#include "shell/media_permission.h"

namespace palvenor {

bool is_service_host_or_subdomain(std::string_view host, std::string_view service_host) {
    if (service_host.empty()) {
        return false;
    }
    if (host == service_host) {
        return true;
    }
    // The dot keeps whole labels: for example.com, a.example.com passes and badexample.com fails.
    // The size test must come first, or the index would wrap.
    return host.size() > service_host.size() && host.ends_with(service_host) &&
           host[host.size() - service_host.size() - 1] == '.';
}

bool grant_media_capture(const std::optional<Url>& current_page, std::string_view service_host) {
    return current_page && current_page->host() &&
           is_service_host_or_subdomain(*current_page->host(), service_host);
}

} // namespace palvenor
