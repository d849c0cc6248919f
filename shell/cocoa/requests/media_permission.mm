// SPDX-License-Identifier: MIT
#include "shell/cocoa/requests/media_permission.h"

#include "base/url.h"
#include "shell/cocoa/strings.h"
#include "shell/permissions/media_permission.h"

#include <string>

namespace palvenor::cocoa {

bool grant_camera_or_microphone(WKSecurityOrigin* origin, std::string_view service_host) {
    // The origin as a URL: the request names the page that asks, so no other
    // page stands in for it.
    std::string text = std_string([origin protocol]) + "://" + std_string([origin host]);
    if ([origin port] != 0) {
        text += ":" + std::to_string([origin port]);
    }
    return grant_media_capture(Url::parse(text + "/"), service_host);
}

} // namespace palvenor::cocoa
