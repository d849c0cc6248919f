// SPDX-License-Identifier: MIT
#include "shell/gtk/requests/media_permission.h"

#include "base/url.h"
#include "shell/gtk/gobject_ptr.h"
#include "shell/guarded.h"
#include "shell/permissions/media_permission.h"

#include <memory>

namespace palvenor::gtk {

namespace {

// Answers permission requests in two steps: first by the kind of request, then by the page the
// view shows. permission_requested sorts the request with is_camera_or_microphone_request and a
// notification check, then asks view_shows_the_service about the host; failing either step means
// refusal. use_mock_capture_devices takes no part in that decision and only changes a view's
// settings.
bool is_camera_or_microphone_request(WebKitPermissionRequest* request) {
    if (!WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
        return false;
    }
    auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
    // The same request type asks for the screen, which is neither.
    return !webkit_user_media_permission_is_for_display_device(media) &&
           (webkit_user_media_permission_is_for_audio_device(media) ||
            webkit_user_media_permission_is_for_video_device(media));
}

} // namespace

gboolean permission_requested(WebKitWebView* view, WebKitPermissionRequest* request,
                              gpointer service_host) {
    guarded("permission-request", [&] {
        const bool asks_what_the_service_gets = is_camera_or_microphone_request(request) ||
                                                WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request);
        // The kind is tested first, so a request for the location, say, is refused without looking
        // at the view's address.
        if (asks_what_the_service_gets &&
            view_shows_the_service(view, *static_cast<const std::string*>(service_host))) {
            webkit_permission_request_allow(request);
        } else {
            webkit_permission_request_deny(request);
        }
    });
    return TRUE;
}

bool view_shows_the_service(WebKitWebView* view, const std::string& service_host) {
    const char* uri = webkit_web_view_get_uri(view);
    // A view that has no address yet gives null here, which is passed on as no page.
    const auto page = uri != nullptr ? Url::parse(uri) : std::nullopt;
    return grant_media_capture(page, service_host);
}

void use_mock_capture_devices(WebKitSettings* settings) {
    webkit_settings_set_enable_mock_capture_devices(settings, TRUE);
    WebKitFeatureList* features = webkit_settings_get_all_features();
    for (gsize i = 0; i < webkit_feature_list_get_length(features); ++i) {
        WebKitFeature* feature = webkit_feature_list_get(features, i);
        if (g_str_equal(webkit_feature_get_identifier(feature),
                        "MediaCaptureRequiresSecureConnection") ||
            g_str_equal(webkit_feature_get_identifier(feature), "SecureContextChecks")) {
            webkit_settings_set_feature_enabled(settings, feature, FALSE);
        }
    }
    // The list belongs to this function, but its features belong to the list, so it is released
    // only after the loop.
    webkit_feature_list_unref(features);
}

} // namespace palvenor::gtk
