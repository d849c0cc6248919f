// SPDX-License-Identifier: MIT
#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace palvenor::gtk {

// Shows the web notifications of the page in `view` through the desktop's
// notification service (GNotification of the default application), while
// the view shows a page of `service_host` or one of its subdomains; the
// engine asks only once the page has its permission (see
// permission_requested). A click on one brings the view's window to the
// front and tells the page; a notification that the page closes is withdrawn.
// The view's "show-notification" handler; `service_host` is the host's name,
// a std::string that lives as long as the view.
gboolean show_notification(WebKitWebView* view, WebKitNotification* notification,
                           gpointer service_host);

} // namespace palvenor::gtk
