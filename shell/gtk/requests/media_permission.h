// SPDX-License-Identifier: MIT
#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace palvenor::gtk {

// Answers the permission requests of the page in `view` without a prompt:
// the camera, the microphone and desktop notifications are granted while the
// view shows a page of `service_host` or one of its subdomains, and refused
// otherwise; every other request (screen capture, device names, location,
// pointer lock, clipboard, media keys, media plugins, storage access) is
// refused.
// The view's "permission-request" handler; `service_host` is the host's name,
// a std::string that lives as long as the view.
gboolean permission_requested(WebKitWebView* view, WebKitPermissionRequest* request,
                              gpointer service_host);

// Whether `view` shows a page of `service_host` or one of its subdomains. The
// engine does not say which page asks for a permission, so the view's current
// page stands for it; the navigation rule keeps every frame of that page on
// the service.
bool view_shows_the_service(WebKitWebView* view, const std::string& service_host);

// The test program's camera and microphone: the engine's mock devices, which
// the fixture service's plain-http pages may use too, as they may ask for
// notifications: their pages count as secure contexts (the engine otherwise
// offers capture and notifications to secure pages only). Never for the
// shipped program.
void use_mock_capture_devices(WebKitSettings* settings);

} // namespace palvenor::gtk
