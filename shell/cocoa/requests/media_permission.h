// SPDX-License-Identifier: MIT
#pragma once

#import <WebKit/WebKit.h>

#include <string_view>

namespace palvenor::cocoa {

// Whether the page of `origin` gets the camera and the microphone: only a
// page of `service_host` or one of its subdomains does.
bool grant_camera_or_microphone(WKSecurityOrigin* origin, std::string_view service_host)
    API_AVAILABLE(macos(12.0));

} // namespace palvenor::cocoa
