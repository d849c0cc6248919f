// SPDX-License-Identifier: MIT
#include "shell/gtk/web_context.h"

#include "shell/gtk/requests/downloads.h"
#include "shell/gtk/web_view.h"
#include "shell/guarded.h"

namespace palvenor::gtk {

namespace {

// Builds the engine context that the web views of one data store share. The constructor picks
// stored or in-memory data, then turns on the sandbox and sets up downloads before any view
// exists. add_scheme registers custom schemes later, as they are named; their requests come in
// through answer_scheme_request, which passes them on with the name given at registration.
GObjectPtr<WebKitWebContext> persistent_context(std::string_view identifier) {
    const std::string name(identifier);
    const GMemoryPtr<gchar> data_folder(
        g_build_filename(g_get_user_data_dir(), name.c_str(), nullptr));
    const GMemoryPtr<gchar> cache_folder(
        g_build_filename(g_get_user_cache_dir(), name.c_str(), nullptr));
    auto manager = adopt(static_cast<WebKitWebsiteDataManager*>(
        g_object_new(WEBKIT_TYPE_WEBSITE_DATA_MANAGER, "base-data-directory", data_folder.get(),
                     "base-cache-directory", cache_folder.get(), nullptr)));
    // Without a storage file the engine keeps cookies for this run only.
    const GMemoryPtr<gchar> cookie_file(
        g_build_filename(data_folder.get(), "cookies.sqlite", nullptr));
    webkit_cookie_manager_set_persistent_storage(
        webkit_website_data_manager_get_cookie_manager(manager.get()), cookie_file.get(),
        WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
    return adopt(webkit_web_context_new_with_website_data_manager(manager.get()));
}

void answer_scheme_request(WebKitURISchemeRequest* request, gpointer scheme_name) {
    guarded("custom scheme request",
            [&] { route_scheme_request(static_cast<const char*>(scheme_name), request); });
}

} // namespace

// The identifier plays no part for ephemeral storage.
WebContext::WebContext(WebsiteDataStorage storage, std::string_view identifier,
                       bool mock_capture_devices, HardwareAcceleration acceleration)
    : context_(storage == WebsiteDataStorage::persistent
                   ? persistent_context(identifier)
                   : adopt(webkit_web_context_new_ephemeral()))
    , mock_capture_devices_(mock_capture_devices)
    , acceleration_(acceleration) {
    // Page processes run confined; this must happen before the first one starts.
    webkit_web_context_set_sandbox_enabled(context_.get(), TRUE);
    save_downloads(context_.get());
}

void WebContext::add_scheme(const CustomScheme& scheme) {
    // The first registration stands: if a scheme is added again with other traits, those are
    // ignored.
    if (schemes_.contains(scheme.name)) {
        return;
    }
    schemes_.insert(scheme.name);
    const char* name = scheme.name.c_str();
    // The engine keeps the name as callback data for longer than the caller's scheme need live, so
    // it gets a copy of its own, which it frees with g_free.
    webkit_web_context_register_uri_scheme(context_.get(), name, answer_scheme_request,
                                           g_strdup(name), g_free);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context_.get());
    // Traits are only ever switched on; one that is false leaves the engine's default for the
    // scheme.
    if (scheme.traits.secure) {
        webkit_security_manager_register_uri_scheme_as_secure(security, name);
    }
    if (scheme.traits.cors_enabled) {
        webkit_security_manager_register_uri_scheme_as_cors_enabled(security, name);
    }
    if (scheme.traits.display_isolated) {
        webkit_security_manager_register_uri_scheme_as_display_isolated(security, name);
    }
}

} // namespace palvenor::gtk
