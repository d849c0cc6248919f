#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace palvenor::gtk {

// Answers the permission requests of the page in `view` without a prompt:
// the camera and the microphone are granted while the view shows a page of
// `service_host` or one of its subdomains, and refused otherwise; every other
// request (screen capture, device names, location, notifications, pointer
// lock, clipboard, media keys, media plugins, storage access) is refused.
void answer_permission_requests(WebKitWebView* view, std::string service_host);

// The test program's camera and microphone: the engine's mock devices, which
// the fixture service's plain-http pages may use too (the engine otherwise
// offers capture to secure pages only). Never for the shipped program.
void use_mock_capture_devices(WebKitSettings* settings);

} // namespace palvenor::gtk
