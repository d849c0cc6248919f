// SPDX-License-Identifier: MIT
#pragma once

#include "base/host_match.h"
#include "base/url.h"

#include <optional>
#include <string_view>

namespace palvenor {

// The answer to a page's request for the camera, the microphone or desktop
// notifications, which the engine asks without naming the requesting origin:
// granted only while the view shows a page of the service (its host or a
// subdomain), refused for any other page and when the view shows no page at
// all. The navigation policy
// keeps every frame on the service, so the service loses nothing by this.
bool grant_media_capture(const std::optional<Url>& current_page, std::string_view service_host);

} // namespace palvenor
