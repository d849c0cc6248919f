// SPDX-License-Identifier: MIT
#include "shell/gtk/download_notices.h"

#include "opener/open_url.h"
#include "shell/gtk/gobject_ptr.h"
#include "shell/guarded.h"

#include <memory>

namespace palvenor::gtk {

namespace {

// Tells the desktop how a download ended and lets the user reach a saved file from its notice. The
// announcing functions turn a path or a failure into a notice, which one sender passes to the
// default application. A saved file's button carries the path back to an application action, whose
// handler opens the parent folder. Two helpers convert WebKit's destination string and error into
// the path and reason that the announcements take.
constexpr const char* show_folder_action = "show-download-folder";

void show_folder(GSimpleAction* /*action*/, GVariant* parameter, gpointer opener) {
    guarded(show_folder_action, [&] {
        const std::filesystem::path saved(g_variant_get_string(parameter, nullptr));
        const GMemoryPtr<gchar> folder(
            g_filename_to_uri(saved.parent_path().c_str(), nullptr, nullptr));
        if (folder) {
            // Nothing to tell when the file manager cannot be started.
            (void)open_url(*static_cast<const std::string*>(opener), OpenRequest{folder.get(), {}});
        }
    });
}

void send(const DesktopNotice& notice, const std::optional<std::filesystem::path>& saved) {
    GApplication* app = g_application_get_default();
    if (app == nullptr) {
        return;
    }
    auto notification = adopt(g_notification_new(notice.title.c_str()));
    if (notice.body) {
        g_notification_set_body(notification.get(), notice.body->c_str());
    }
    if (saved) {
        // The action is registered without the "app." prefix, but a notification has to name it
        // with that scope. The notification takes over the floating variant.
        g_notification_add_button_with_target_value(
            notification.get(), std::string(show_in_folder_label).c_str(),
            (std::string("app.") + show_folder_action).c_str(),
            g_variant_new_string(saved->c_str()));
    }
    // No id: every download has a notice of its own.
    g_application_send_notification(app, nullptr, notification.get());
}

} // namespace

void offer_download_notice_actions(GApplication* app, std::string opener) {
    auto action = adopt(g_simple_action_new(show_folder_action, G_VARIANT_TYPE_STRING));
    // The handler receives a bare pointer, so the string has to live as long as the action.
    auto* kept = tie_to_object(action.get(), std::make_unique<std::string>(std::move(opener)));
    g_signal_connect(action.get(), "activate", G_CALLBACK(show_folder), kept);
    g_action_map_add_action(G_ACTION_MAP(app), G_ACTION(action.get()));
}

void announce_download_saved(const std::filesystem::path& saved) {
    send(download_saved_notice(saved), saved);
}

void announce_download_failed(const std::optional<std::filesystem::path>& destination,
                              DownloadFailure failure) {
    const auto name = destination ? std::optional(destination->filename().string()) : std::nullopt;
    if (const auto notice = download_failed_notice(name, failure)) {
        send(*notice, std::nullopt);
    }
}

std::optional<std::filesystem::path> download_destination_path(WebKitDownload* download) {
    const char* destination = webkit_download_get_destination(download);
    if (destination == nullptr || *destination == '\0') {
        return std::nullopt;
    }
    // The engine may hand back the path it was given as a file URI.
    if (g_str_has_prefix(destination, "file:")) {
        const GMemoryPtr<gchar> path(g_filename_from_uri(destination, nullptr, nullptr));
        return path ? std::optional<std::filesystem::path>(path.get()) : std::nullopt;
    }
    return std::filesystem::path(destination);
}

DownloadFailure download_failure_of(const GError* error) {
    // Codes are numbered per domain, so one from another domain could equal a case below by
    // chance.
    if (error == nullptr || error->domain != WEBKIT_DOWNLOAD_ERROR) {
        return DownloadFailure::other;
    }
    switch (error->code) {
    case WEBKIT_DOWNLOAD_ERROR_NETWORK:
        return DownloadFailure::network;
    case WEBKIT_DOWNLOAD_ERROR_DESTINATION:
        return DownloadFailure::destination;
    case WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER:
        return DownloadFailure::cancelled;
    default:
        return DownloadFailure::other;
    }
}

} // namespace palvenor::gtk
