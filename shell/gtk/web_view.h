// SPDX-License-Identifier: MIT
#pragma once

#include "shell/downloads/expected_downloads.h"
#include "shell/gtk/gobject_ptr.h"
#include "shell/gtk/input/browser_keys.h"
#include "shell/gtk/input/keys_without_page.h"
#include "shell/gtk/view/compositing_while_moving.h"
#include "shell/gtk/view/frame_probe.h"
#include "shell/gtk/view/page_recovery.h"
#include "shell/gtk/view/scheme_requests.h"
#include "shell/gtk/web_context.h"
#include "shell/linux/navigation_marks.h"
#include "shell/platform.h"
#include "shell/schemes/unanswered_requests.h"
#include "shell/web_view_host_core.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace palvenor::gtk {

// One window with its web view, and what the web view owns beyond the core's
// part: its engine objects, status pages and unanswered requests. Lives on
// the main thread; other threads reach it only through evaluate_script().
class WebViewHost final : public WebViewHostCore {
    // Only create() can name the tag, so only it makes hosts.
    struct PrivateTag {};
    // The signal handlers, which call the private methods below.
    friend struct WebViewSignals;

public:
    // Creates the window and its web view and starts loading the window's URL.
    // `on_destroyed` runs once the window is gone.
    static std::shared_ptr<WebViewHost> create(GtkApplication* app, const WebContext& context,
                                               WebViewRequest request,
                                               std::function<void()> on_destroyed);
    WebViewHost(PrivateTag tag, WebViewRequest request, std::function<void()> on_destroyed);

    void reload() override;
    // Every reload of the page by the user goes through here, the reload keys
    // and the menu's Reload, and on to the recovery, which knows what the
    // view can reload.
    void reload_page(CacheUse cache);
    void print() override;

    // What this view's navigation told of the download of `url` it became; once.
    std::optional<ExpectedDownload> take_expected_download(std::string_view url);

    // A request of one of this web view's custom schemes.
    void handle_scheme_request(std::string_view scheme, WebKitURISchemeRequest* request);

private:
    void keep_unanswered(UnansweredRequest request, std::size_t bytes);
    void decide_policy(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type);
    // Answers a navigation whose frame the marks left unknown, once the top
    // frame told how many frames it has (absent: no answer came).
    void decide_unknown_frame(HeldDecision& decision, std::string_view target,
                              NavigationRequest request, std::optional<std::size_t> child_frames);
    DownloadStartHook download_start_hook() const;
    bool load_failed(const char* failed_url, const GError* error);
    bool load_failed_with_tls_errors(const char* failed_url);
    void load_changed(WebKitLoadEvent event);
    void uri_changed();
    void title_changed();
    void new_window_requested(WebKitNavigationAction* action);
    void content_crashed();
    void port_message(std::string_view text);
    void navigation_marked(std::string_view text);

    void build(GtkApplication* app, const WebContext& context,
               std::vector<std::string> initialization_scripts);
    // The one place that connects the view's signals to their features.
    void connect_view_signals();
    void run_script(const std::string& script) override;
    void disconnect_from_platform() override;
    std::string current_url_text() const;

    UnansweredRequests<UnansweredRequest> unanswered_{web_view_unanswered_limits};

    GObjectPtr<WebKitUserContentManager> content_;
    GObjectPtr<WebKitWebView> view_;
    GtkWindow* window_ = nullptr;
    // The status pages and crash back-off of the view, until the window is gone.
    std::unique_ptr<PageRecovery> recovery_;
    std::unique_ptr<KeysWithoutPage> keys_without_page_;
    // On a machine without a GPU where views composite while their page moves.
    std::unique_ptr<CompositingWhileMoving> compositing_;
    // Spell checking starts at the end of the first load, failed or not.
    bool first_load_finished_ = false;

    // The URL of the document now shown in the top frame, which is the one
    // that posts to the message port: set at each commit and by same-document
    // navigations, but not while a new document is still loading.
    std::string page_url_;
    // What the page's scripts told of the navigations the engine asks about.
    NavigationMarks navigation_marks_;
    ExpectedDownloads expected_downloads_;
    bool provisional_ = false;
};

// Hands a custom-scheme request to the web view that made it; a request of
// no web view of ours fails.
void route_scheme_request(std::string_view scheme, WebKitURISchemeRequest* request);

// The host of a web view of ours, or nullptr.
WebViewHost* web_view_host_of(WebKitWebView* view);

// The web view in `window`, or nullptr.
WebKitWebView* web_view_of(GtkWindow* window);

} // namespace palvenor::gtk
