// SPDX-License-Identifier: MIT
#include "shell/permissions/media_permission.h"

namespace palvenor {

// Refuses when there is no page or its URL has no host, before the comparison dereferences either.
bool grant_media_capture(const std::optional<Url>& current_page, std::string_view service_host) {
    return current_page && current_page->host() &&
           is_service_host_or_subdomain(*current_page->host(), service_host);
}

} // namespace palvenor
