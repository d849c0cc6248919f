// SPDX-License-Identifier: MIT
#include "shell/gtk/requests/page_notifications.h"

#include "shell/gtk/gobject_ptr.h"
#include "shell/gtk/requests/media_permission.h"
#include "shell/guarded.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <map>
#include <memory>

namespace palvenor::gtk {

namespace {

constexpr const char* clicked_action = "page-notification-clicked";
constexpr const char* shown_key = "palvenor-page-notifications";

struct ShownNotification {
    GObjectPtr<WebKitNotification> notification;
    GObjectPtr<WebKitWebView> view;
};

// The page notifications on the desktop now, by the engine's id; tied to the
// application, whose action answers their clicks.
using ShownNotifications = std::map<guint64, ShownNotification>;

std::string desktop_id(guint64 id) {
    return "page-notification-" + std::to_string(id);
}

// Brings `window` to the front for a click that the program did not see: the
// notification server had it. On X the time of that click is unknown, and a
// focus request with the program's own last user time would come too late
// for the X server, which ignores it; the server's time now stands for it.
void bring_forward(GtkWindow* window) {
    GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
    if (surface != nullptr && GDK_IS_X11_WINDOW(surface)) {
        gtk_window_present_with_time(window, gdk_x11_get_server_time(surface));
    } else {
        gtk_window_present(window);
    }
}

void clicked(GSimpleAction* /*action*/, GVariant* parameter, gpointer shown) {
    guarded(clicked_action, [&] {
        auto& notifications = *static_cast<ShownNotifications*>(shown);
        const auto found = notifications.find(g_variant_get_uint64(parameter));
        if (found == notifications.end()) {
            return;
        }
        const auto [notification, view] = std::move(found->second);
        notifications.erase(found);
        GtkWidget* window = gtk_widget_get_toplevel(GTK_WIDGET(view.get()));
        if (GTK_IS_WINDOW(window)) {
            bring_forward(GTK_WINDOW(window));
        }
        webkit_notification_clicked(notification.get());
    });
}

// The shown notifications of `app`, and the action that answers their clicks,
// made on first use.
ShownNotifications& shown_notifications(GApplication* app) {
    if (auto* shown =
            static_cast<ShownNotifications*>(g_object_get_data(G_OBJECT(app), shown_key))) {
        return *shown;
    }
    auto* shown = set_owned_data(app, shown_key, std::make_unique<ShownNotifications>());
    auto action = adopt(g_simple_action_new(clicked_action, G_VARIANT_TYPE_UINT64));
    g_signal_connect(action.get(), "activate", G_CALLBACK(clicked), shown);
    g_action_map_add_action(G_ACTION_MAP(app), G_ACTION(action.get()));
    return *shown;
}

void closed_by_page(WebKitNotification* notification, gpointer /*data*/) {
    guarded("notification closed", [&] {
        GApplication* app = g_application_get_default();
        if (app == nullptr) {
            return;
        }
        const guint64 id = webkit_notification_get_id(notification);
        g_application_withdraw_notification(app, desktop_id(id).c_str());
        shown_notifications(app).erase(id);
    });
}

} // namespace

gboolean show_notification(WebKitWebView* view, WebKitNotification* notification,
                           gpointer service_host) {
    guarded("show-notification", [&] {
        GApplication* app = g_application_get_default();
        if (app == nullptr ||
            !view_shows_the_service(view, *static_cast<const std::string*>(service_host))) {
            return;
        }
        const guint64 id = webkit_notification_get_id(notification);
        auto desktop = adopt(g_notification_new(webkit_notification_get_title(notification)));
        if (const char* body = webkit_notification_get_body(notification); body && *body) {
            g_notification_set_body(desktop.get(), body);
        }
        g_notification_set_default_action_and_target_value(
            desktop.get(), (std::string("app.") + clicked_action).c_str(),
            g_variant_new_uint64(id));
        // A notification the page shows again replaces its first showing.
        const auto [place, first_time] = shown_notifications(app).insert_or_assign(
            id, ShownNotification{retain(notification), retain(view)});
        if (first_time) {
            g_signal_connect(notification, "closed", G_CALLBACK(closed_by_page), nullptr);
        }
        g_application_send_notification(app, desktop_id(id).c_str(), desktop.get());
    });
    // The engine's own way of showing it is never used.
    return TRUE;
}

} // namespace palvenor::gtk
