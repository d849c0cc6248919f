// SPDX-License-Identifier: MIT
#include "shell/gtk/web_view.h"

#include "base/http.h"
#include "bridge/calls/posted_message.h"
#include "bridge/json/json_text.h"
#include "bridge/script_fill.h"
#include "generated/message_port_scripts.h"
#include "shell/gtk/input/file_drops.h"
#include "shell/gtk/input/find_bar.h"
#include "shell/gtk/input/pointer_buttons.h"
#include "shell/gtk/requests/file_chooser.h"
#include "shell/gtk/requests/media_permission.h"
#include "shell/gtk/requests/page_notifications.h"
#include "shell/gtk/requests/page_questions.h"
#include "shell/gtk/view/expose_repaint.h"
#include "shell/gtk/view/frame_probe.h"
#include "shell/gtk/view/print.h"
#include "shell/gtk/view/scheme_requests.h"
#include "shell/gtk/view/spell_checking.h"
#include "shell/gtk/window/main_window.h"
#include "shell/guarded.h"
#include "shell/main_thread.h"
#include "shell/navigation/navigation_chain.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace palvenor::gtk {

namespace {

// The script world that holds the "ipc" message handler; pages cannot reach it.
constexpr const char* message_port_world = "palvenor-message-port";
// The web view carries its host under this key as a plain pointer that owns nothing. build sets it
// and disconnect_from_platform clears it.
constexpr const char* host_key = "palvenor-web-view-host";
// The window carries its web view under this key, also without owning it; web_view_of reads it
// back.
constexpr const char* web_view_key = "palvenor-web-view";

// Adds a script that runs at the start of every top-frame document, in the
// page's own world or in `world`.
void add_top_frame_script(WebKitUserContentManager* content, std::string_view source,
                          const char* world = nullptr) {
    // A string_view need not end in a null byte, which the C call below relies on, so the source
    // is copied first.
    const std::string text(source);
    WebKitUserScript* script =
        world == nullptr
            ? webkit_user_script_new(text.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                     WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr)
            : webkit_user_script_new_for_world(text.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world,
                                               nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    // The content manager holds its own reference to the script, so the one from the constructor
    // is given up here.
    webkit_user_script_unref(script);
}

// Adds a script that runs at the start of every document of every frame, in `world`.
void add_every_frame_script(WebKitUserContentManager* content, std::string_view source,
                            const char* world) {
    const std::string text(source);
    WebKitUserScript* script = webkit_user_script_new_for_world(
        text.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
}

// The relay in the host's world, with the most a posted text may hold and
// the page console's line for one that holds more.
std::string message_relay_script() {
    return fill_script(
        scripts::message_relay_js,
        {{"MAX_MESSAGE_BYTES", std::to_string(max_body_bytes)},
         {"TOO_LARGE_ERROR", json_string_text(posted_text_error_line(too_large_message_fault()))}});
}

using OwnedBytes = std::unique_ptr<GBytes, decltype(&g_bytes_unref)>;

// The UTF-8 text a script posted to a message handler, held as the engine
// wrote it and read through text_of(), with no copy of its own (a posted text
// may take 16 MiB); none when the script posted no string.
OwnedBytes posted_text(JSCValue* value) {
    return OwnedBytes(jsc_value_is_string(value) ? jsc_value_to_string_as_bytes(value) : nullptr,
                      g_bytes_unref);
}

std::string_view text_of(GBytes* bytes) {
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
    return {data, size};
}

GObjectPtr<WebKitSettings> web_view_settings(const MainWindowSpec& window_spec,
                                             const WebContext& context) {
    auto settings = adopt(webkit_settings_new());
    g_object_set(settings.get(), "media-playback-requires-user-gesture", FALSE,
                 "enable-back-forward-navigation-gestures", FALSE, "enable-tabs-to-links", TRUE,
                 "enable-developer-extras", FALSE, "enable-webrtc", TRUE, "enable-media-stream",
                 TRUE, "enable-javascript-markup", window_spec.javascript_disabled ? FALSE : TRUE,
                 nullptr);
    if (context.mock_capture_devices()) {
        use_mock_capture_devices(settings.get());
    }
    if (window_spec.user_agent) {
        webkit_settings_set_user_agent(settings.get(), window_spec.user_agent->c_str());
    }
    return settings;
}

// Settles the platform's decision with one call per case. An enumerator without a case would leave
// the decision unsettled, so a new one needs its own branch.
void apply(NavigationActionDecision decision, WebKitPolicyDecision* platform) {
    switch (decision) {
    case NavigationActionDecision::allow:
        webkit_policy_decision_use(platform);
        return;
    case NavigationActionDecision::cancel:
        webkit_policy_decision_ignore(platform);
        return;
    case NavigationActionDecision::download:
        webkit_policy_decision_download(platform);
        return;
    }
}

// A response has no cancel case: it is either shown or turned into a download.
void apply(NavigationResponseDecision decision, WebKitPolicyDecision* platform) {
    switch (decision) {
    case NavigationResponseDecision::show:
        webkit_policy_decision_use(platform);
        return;
    case NavigationResponseDecision::download:
        webkit_policy_decision_download(platform);
        return;
    }
}

// Ends a request that no handler will take, so that the page's load fails instead of waiting. The
// error is still owned here and is freed on return.
void finish_with_error(WebKitURISchemeRequest* request, const char* message) {
    GErrorPtr error(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, message));
    webkit_uri_scheme_request_finish_error(request, error.get());
}

// Gives WebViewHostCore its way to ask for the main thread and to run work on it; the host's
// constructor passes it on.
constexpr MainThread main_thread{.is_current = on_main_thread, .run = run_on_main_thread};

} // namespace

WebViewHost* web_view_host_of(WebKitWebView* view) {
    return static_cast<WebViewHost*>(g_object_get_data(G_OBJECT(view), host_key));
}

// The C signal handlers: each hands its signal to the host it was connected with.
struct WebViewSignals {
    // TRUE tells the engine that the decision is settled here; FALSE leaves other decision types
    // to its default handling. The host casts by type, so a type added to this list needs a
    // matching branch in WebViewHost::decide_policy.
    static gboolean decide_policy(WebKitWebView* /*view*/, WebKitPolicyDecision* decision,
                                  WebKitPolicyDecisionType type, gpointer host) {
        if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
            type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION &&
            type != WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
            return FALSE;
        }
        guarded("decide-policy",
                [&] { static_cast<WebViewHost*>(host)->decide_policy(decision, type); });
        return TRUE;
    }

    static gboolean load_failed(WebKitWebView* /*view*/, WebKitLoadEvent /*event*/,
                                const char* failed_url, GError* error, gpointer host) {
        bool handled = false;
        guarded("load-failed",
                [&] { handled = static_cast<WebViewHost*>(host)->load_failed(failed_url, error); });
        return handled ? TRUE : FALSE;
    }

    static gboolean load_failed_with_tls_errors(WebKitWebView* /*view*/, const char* failed_url,
                                                GTlsCertificate* /*certificate*/,
                                                GTlsCertificateFlags /*errors*/, gpointer host) {
        bool handled = false;
        guarded("load-failed-with-tls-errors", [&] {
            handled = static_cast<WebViewHost*>(host)->load_failed_with_tls_errors(failed_url);
        });
        return handled ? TRUE : FALSE;
    }

    // The view's one load handler, which tells each part that follows the loads.
    static void load_changed(WebKitWebView* /*view*/, WebKitLoadEvent event, gpointer host) {
        guarded("load-changed", [&] { static_cast<WebViewHost*>(host)->load_changed(event); });
    }

    // Notify signals pass the object, the property and then the user data. G_CALLBACK drops the
    // type check, so a handler with another parameter order would compile and take the wrong
    // pointer for the host.
    static void uri_changed(GObject* /*view*/, GParamSpec* /*property*/, gpointer host) {
        guarded("notify::uri", [&] { static_cast<WebViewHost*>(host)->uri_changed(); });
    }

    static void title_changed(GObject* /*view*/, GParamSpec* /*property*/, gpointer host) {
        guarded("notify::title", [&] { static_cast<WebViewHost*>(host)->title_changed(); });
    }

    // The requested address goes to the host, which offers it to the new_window hook.
    static GtkWidget* create(WebKitWebView* /*view*/, WebKitNavigationAction* action,
                             gpointer host) {
        guarded("create", [&] { static_cast<WebViewHost*>(host)->new_window_requested(action); });
        // The page never gets a new window or web view.
        return nullptr;
    }

    // The reason is ignored: a crash and a process ended for using too much memory take the same
    // path into recovery.
    static void web_process_terminated(WebKitWebView* /*view*/,
                                       WebKitWebProcessTerminationReason /*reason*/,
                                       gpointer host) {
        guarded("web-process-terminated",
                [&] { static_cast<WebViewHost*>(host)->content_crashed(); });
    }

    // The reply, sent once the host is done with the text, is the relay's
    // acknowledgement: it paces what it posts by it.
    static gboolean script_message(WebKitUserContentManager* /*content*/, JSCValue* value,
                                   WebKitScriptMessageReply* reply, gpointer host) {
        guarded("script-message-with-reply-received", [&] {
            if (const auto text = posted_text(value)) {
                static_cast<WebViewHost*>(host)->port_message(text_of(text.get()));
            }
        });
        const auto done = adopt(jsc_value_new_undefined(jsc_value_get_context(value)));
        webkit_script_message_reply_return_value(reply, done.get());
        return TRUE;
    }

    static void navigation_marked(WebKitUserContentManager* /*content*/,
                                  WebKitJavascriptResult* result, gpointer host) {
        guarded("script-message-received::navigation", [&] {
            if (const auto text = posted_text(webkit_javascript_result_get_js_value(result))) {
                static_cast<WebViewHost*>(host)->navigation_marked(text_of(text.get()));
            }
        });
    }

    static void window_destroyed(GtkWidget* /*window*/, gpointer host) {
        guarded("destroy", [&] { static_cast<WebViewHost*>(host)->window_gone(); });
    }
};

// Construction takes two steps because build hands out weak pointers to the host, which exist only
// once a shared_ptr owns it. The scripts are taken out of the request first, since the request
// itself is moved into the host and build alone needs them.
std::shared_ptr<WebViewHost> WebViewHost::create(GtkApplication* app, const WebContext& context,
                                                 WebViewRequest request,
                                                 std::function<void()> on_destroyed) {
    auto scripts = std::move(request.initialization_scripts);
    auto host =
        std::make_shared<WebViewHost>(PrivateTag{}, std::move(request), std::move(on_destroyed));
    host->build(app, context, std::move(scripts));
    return host;
}

// Makes no engine objects; until build has run, view_, content_ and window_ are not set.
WebViewHost::WebViewHost(PrivateTag /*tag*/, WebViewRequest request,
                         std::function<void()> on_destroyed)
    : WebViewHostCore(std::move(request), std::move(on_destroyed), main_thread) {}

// The steps in the engine's order: settings, the message handlers and the
// document-start scripts, the web view, the window around it, the view's
// signals, then the start page.
void WebViewHost::build(GtkApplication* app, const WebContext& context,
                        std::vector<std::string> initialization_scripts) {
    const MainWindowSpec& settings = window_settings();
    auto view_settings = web_view_settings(settings, context);

    content_ = adopt(webkit_user_content_manager_new());
    webkit_user_content_manager_register_script_message_handler_with_reply(content_.get(), "ipc",
                                                                           message_port_world);
    webkit_user_content_manager_register_script_message_handler_in_world(
        content_.get(), "navigation", message_port_world);
    add_top_frame_script(content_.get(), scripts::message_port_js);
    add_top_frame_script(content_.get(), message_relay_script(), message_port_world);
    add_every_frame_script(content_.get(), scripts::navigation_marks_js, message_port_world);
    add_every_frame_script(content_.get(), scripts::frame_targets_js, message_port_world);
    add_top_frame_script(content_.get(), scripts::detached_link_clicks_js);
    for (const auto& script : initialization_scripts) {
        add_top_frame_script(content_.get(), script);
    }

    view_ = sink(WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context.get(),
                                              "settings", view_settings.get(),
                                              "user-content-manager", content_.get(), nullptr)));
    g_object_set_data(G_OBJECT(view_.get()), host_key, this);
    if (settings.background_color) {
        const auto& colour = *settings.background_color;
        const GdkRGBA rgba{colour.red / 255.0, colour.green / 255.0, colour.blue / 255.0,
                           colour.alpha / 255.0};
        webkit_web_view_set_background_color(view_.get(), &rgba);
    }

    recovery_ =
        std::make_unique<PageRecovery>(view_.get(), settings.service_host, settings.url.text());
    keys_without_page_ = std::make_unique<KeysWithoutPage>(view_.get());
    if (context.acceleration() == HardwareAcceleration::while_moving) {
        compositing_ = std::make_unique<CompositingWhileMoving>(view_.get(), content_.get(),
                                                                message_port_world);
    }

    window_ = make_window(app, settings);
    g_object_set_data(G_OBJECT(window_), web_view_key, view_.get());
    gtk_container_add(GTK_CONTAINER(window_), with_find_bar(view_.get()));
    route_keys_to_page_first(
        window_, browser_keys(view_.get(), [host = weak_as<WebViewHost>()](CacheUse cache) {
            if (auto live = host.lock()) {
                live->reload_page(cache);
            }
        }));
    if (!settings.accept_first_mouse) {
        activate_on_first_click(window_, GTK_WIDGET(view_.get()));
    }
    // After the first-click handling: a click that only activates the window
    // stays swallowed, side buttons included.
    connect_view_signals();
    g_signal_connect(window_, "destroy", G_CALLBACK(WebViewSignals::window_destroyed), this);
    repaint_page_on_expose(window_, GTK_WIDGET(view_.get()));

    webkit_web_view_load_uri(view_.get(), settings.url.text().c_str());
    gtk_widget_grab_focus(GTK_WIDGET(view_.get()));
    show_window(window_, settings);
}

// Every signal of the view and of its content manager, each to the feature
// that handles it. The host's own handlers go in disconnect_from_platform;
// each feature's state lives as long as the view, or disconnects its own.
// Connected elsewhere, as each belongs to another object: the first-click
// handling (window/main_window.cpp, with the window's activation), the find
// controller (FindBar), and each download's signals and the context's
// "download-started" (requests/downloads.cpp, once per context).
void WebViewHost::connect_view_signals() {
    WebKitWebView* view = view_.get();
    WebKitUserContentManager* content = content_.get();
    // The page's messages: the bridge's calls, and the marks the navigation
    // rule reads (navigation-marks.js, frame-targets.js).
    g_signal_connect(content, "script-message-with-reply-received::ipc",
                     G_CALLBACK(WebViewSignals::script_message), this);
    g_signal_connect(content, "script-message-received::navigation",
                     G_CALLBACK(WebViewSignals::navigation_marked), this);
    // The status page's button: the page recovery.
    g_signal_connect(content, PageRecovery::retry_signal,
                     G_CALLBACK(PageRecovery::retry_pressed_signal), recovery_.get());
    // Navigation, loads and the page process: the host, which hands them on to
    // the navigation rule, the page recovery and the hooks.
    g_signal_connect(view, "decide-policy", G_CALLBACK(WebViewSignals::decide_policy), this);
    g_signal_connect(view, "load-changed", G_CALLBACK(WebViewSignals::load_changed), this);
    g_signal_connect(view, "load-failed", G_CALLBACK(WebViewSignals::load_failed), this);
    g_signal_connect(view, "load-failed-with-tls-errors",
                     G_CALLBACK(WebViewSignals::load_failed_with_tls_errors), this);
    g_signal_connect(view, "notify::uri", G_CALLBACK(WebViewSignals::uri_changed), this);
    if (hooks().title_change) {
        g_signal_connect(view, "notify::title", G_CALLBACK(WebViewSignals::title_changed), this);
    }
    g_signal_connect(view, "create", G_CALLBACK(WebViewSignals::create), this);
    g_signal_connect(view, "web-process-terminated",
                     G_CALLBACK(WebViewSignals::web_process_terminated), this);
    g_signal_connect(view, "key-press-event", G_CALLBACK(KeysWithoutPage::key_pressed),
                     keys_without_page_.get());
    // What the page asks beyond navigation (requests/): file inputs, its
    // questions, permissions and notifications. A view without a service host
    // never gets the camera, nor shows a notification.
    g_signal_connect(view, "run-file-chooser", G_CALLBACK(run_file_chooser), nullptr);
    g_signal_connect(view, "script-dialog", G_CALLBACK(script_dialog), nullptr);
    g_signal_connect(view, "authenticate", G_CALLBACK(authenticate), nullptr);
    auto* service_host =
        tie_to_object(view, std::make_unique<std::string>(window_settings().service_host));
    g_signal_connect(view, "permission-request", G_CALLBACK(permission_requested), service_host);
    g_signal_connect(view, "show-notification", G_CALLBACK(show_notification), service_host);
    // Printing (view/). The context menu is the engine's own, unchanged.
    g_signal_connect(view, "print", G_CALLBACK(print_requested), nullptr);
    // Pointer input (input/): drags for the drop hook, and the side buttons.
    if (hooks().drop) {
        DragState* drags = drag_state_for(view, hooks().drop);
        g_signal_connect(view, "drag-motion", G_CALLBACK(drag_motion), drags);
        g_signal_connect(view, "drag-leave", G_CALLBACK(drag_leave), drags);
        g_signal_connect(view, "drag-drop", G_CALLBACK(drag_drop), drags);
        g_signal_connect(view, "drag-data-received", G_CALLBACK(drag_data_received), drags);
    }
    SideButtonState* side_buttons = side_button_state_for(view);
    g_signal_connect(view, "button-press-event", G_CALLBACK(side_button_event), side_buttons);
    g_signal_connect(view, "button-release-event", G_CALLBACK(side_button_event), side_buttons);
    // Compositing while the page moves (view/), in a program built for it.
    if (CompositingWhileMoving* moving = compositing_.get()) {
        g_signal_connect(view, "scroll-event", G_CALLBACK(CompositingWhileMoving::wheel_turned),
                         moving);
        g_signal_connect(view, "key-press-event", G_CALLBACK(CompositingWhileMoving::key_pressed),
                         moving);
        g_signal_connect(view, "load-changed", G_CALLBACK(CompositingWhileMoving::load_changed),
                         moving);
        g_signal_connect(content, CompositingWhileMoving::movement_signal,
                         G_CALLBACK(CompositingWhileMoving::page_scrolled), moving);
    }
}

void WebViewHost::reload() {
    reload_page(CacheUse::use);
}

void WebViewHost::reload_page(CacheUse cache) {
    if (!is_gone()) {
        recovery_->reload(cache);
    }
}

void WebViewHost::print() {
    if (!is_gone()) {
        print_page(view_.get());
    }
}

// Starts the script in the page's own world and returns at once. There is no callback, so neither
// its result nor an error is reported. The length is passed along, so the text may contain null
// characters.
void WebViewHost::run_script(const std::string& script) {
    webkit_web_view_evaluate_javascript(view_.get(), script.data(),
                                        static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
}

void WebViewHost::handle_scheme_request(std::string_view scheme, WebKitURISchemeRequest* request) {
    const SchemeHandler* handler = scheme_handler(scheme);
    if (handler == nullptr) {
        finish_with_error(request, "this web view does not answer this scheme");
        return;
    }
    auto http_request = read_scheme_request(request);
    // What the engine holds of the request while it stays unanswered.
    const std::size_t held_bytes = http_request.body.size();
    (*handler)(
        std::move(http_request),
        scheme_responder(request, open_scheme_task(),
                         [host = weak_as<WebViewHost>(), held_bytes](UnansweredRequest unanswered) {
                             if (auto live = host.lock()) {
                                 live->keep_unanswered(std::move(unanswered), held_bytes);
                             }
                         }));
}

void WebViewHost::keep_unanswered(UnansweredRequest request, std::size_t bytes) {
    if (!is_gone()) {
        unanswered_.keep(std::move(request), bytes);
    }
}

DownloadStartHook WebViewHost::download_start_hook() const {
    return hooks().download_start ? DownloadStartHook::present : DownloadStartHook::absent;
}

void WebViewHost::decide_policy(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type) {
    const auto download_start = download_start_hook();
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
        const auto support = webkit_response_policy_decision_is_mime_type_supported(
                                 WEBKIT_RESPONSE_POLICY_DECISION(decision))
                                 ? MimeTypeSupport::displayable
                                 : MimeTypeSupport::not_displayable;
        apply(decide_navigation_response(support, download_start), decision);
        return;
    }
    // The engine says neither which frame navigates nor whether a download
    // link started the action: the page's marks tell.
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    const std::string target = uri != nullptr ? uri : "";
    const auto marked = navigation_marks_.classify({
        .target_url_text = target,
        .user_gesture = webkit_navigation_action_is_user_gesture(action) != FALSE,
        .redirect_of_top_load = provisional_ && webkit_navigation_action_is_redirect(action),
    });
    // A download link's action is a download; a user's navigation may become
    // one when its response cannot be shown.
    const bool users = marked.request.initiator == NavigationInitiator::user;
    if ((marked.download_name || users) && download_start == DownloadStartHook::present) {
        expected_downloads_.expect(
            target, {.link_name = marked.download_name,
                     .initiator = users ? DownloadInitiator::user : DownloadInitiator::page});
    }
    const auto kind =
        marked.download_name ? NavigationActionKind::download : NavigationActionKind::navigate;
    if (kind == NavigationActionKind::navigate &&
        marked.request.frame == NavigationFrame::unknown && hooks().navigation &&
        frame_can_change_answer(target, window_settings().service_host)) {
        // Nothing has told the frame yet: the top frame's answer, which comes
        // after the page's present task, does. The question keeps its own
        // copy of the URL, to which the request's text is bound again then.
        count_top_frames(
            view_.get(), message_port_world,
            [host = weak_as<WebViewHost>(), held = HeldDecision(decision), target,
             request = marked.request](std::optional<std::size_t> child_frames) mutable {
                if (auto live = host.lock()) {
                    live->decide_unknown_frame(held, target, request, child_frames);
                }
            });
        return;
    }
    const auto decided =
        decide_navigation_action(kind, marked.request, hooks().navigation, download_start);
    if (decided == NavigationActionDecision::download) {
        // The engine keeps only the last of the navigations one task starts in
        // a frame, download links' included: started as a navigation, only the
        // last of a page's several downloads from one task would start. Started
        // on its own, each one is a download the page's limit counts. The
        // engine holds the download while it runs.
        webkit_policy_decision_ignore(decision);
        adopt(webkit_web_view_download_uri(view_.get(), target.c_str()));
        return;
    }
    apply(decided, decision);
}

void WebViewHost::decide_unknown_frame(HeldDecision& decision, std::string_view target,
                                       NavigationRequest request,
                                       std::optional<std::size_t> child_frames) {
    if (is_gone()) {
        return;
    }
    request.target_url_text = target;
    request.frame = navigation_marks_.resolve_frame(target, child_frames);
    const auto answer = decide_navigation_action(NavigationActionKind::navigate, request,
                                                 hooks().navigation, download_start_hook());
    decision.answer([answer](WebKitPolicyDecision* platform) { apply(answer, platform); });
}

bool WebViewHost::load_failed(const char* failed_url, const GError* error) {
    return recovery_->engine_load_failed(failed_url, error);
}

bool WebViewHost::load_failed_with_tls_errors(const char* failed_url) {
    return recovery_->engine_tls_failed(failed_url);
}

std::optional<ExpectedDownload> WebViewHost::take_expected_download(std::string_view url) {
    return expected_downloads_.take(url);
}

void WebViewHost::load_changed(WebKitLoadEvent event) {
    switch (event) {
    case WEBKIT_LOAD_STARTED:
        provisional_ = true;
        keys_without_page_->load_started();
        recovery_->load_started();
        return;
    case WEBKIT_LOAD_REDIRECTED:
        return;
    case WEBKIT_LOAD_COMMITTED:
        provisional_ = false;
        unanswered_.document_gone();
        page_url_ = current_url_text();
        document_committed(page_url_);
        recovery_->load_committed();
        return;
    case WEBKIT_LOAD_FINISHED:
        provisional_ = false;
        document_finished(current_url_text());
        if (!std::exchange(first_load_finished_, true)) {
            start_spell_checking(view_.get());
        }
        recovery_->load_finished();
        return;
    }
}

// During a provisional load the view's URI already names the coming page, so it is ignored until
// commit. Afterwards this catches changes without a load, such as history.pushState taking /list
// to /list?page=2.
void WebViewHost::uri_changed() {
    if (!provisional_) {
        page_url_ = current_url_text();
    }
}

// Calls the hook without testing it, because build connects this signal only when the hook is set.
// A missing title is reported as empty text.
void WebViewHost::title_changed() {
    const char* title = webkit_web_view_get_title(view_.get());
    hooks().title_change(title != nullptr ? title : "");
}

// Without a hook the request is dropped; in either case the engine gets no new view.
void WebViewHost::new_window_requested(WebKitNavigationAction* action) {
    if (!hooks().new_window) {
        return;
    }
    const char* target = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    hooks().new_window(target != nullptr ? target : "");
}

void WebViewHost::content_crashed() {
    keys_without_page_->page_process_ended();
    // The view reloads when the recovery's back-off says so.
    recovery_->engine_content_crashed();
}

// Uses page_url_ and not the view's URI, which may already name the next page while the old
// document is still posting. If page_url_ does not parse as a URL, the message is dropped.
void WebViewHost::port_message(std::string_view text) {
    // The engine does not say which document posted: the one now shown did.
    if (const auto frame_url = Url::parse(page_url_)) {
        message_posted(text, *frame_url);
    }
}

// Stores the mark for decide_policy, which classifies a later action against the stored ones. Text
// that does not parse as a mark is ignored.
void WebViewHost::navigation_marked(std::string_view text) {
    if (auto mark = parse_navigation_mark(text)) {
        navigation_marks_.add(std::move(*mark));
    }
}

void WebViewHost::disconnect_from_platform() {
    g_object_set_data(G_OBJECT(view_.get()), host_key, nullptr);
    g_signal_handlers_disconnect_by_data(view_.get(), this);
    g_signal_handlers_disconnect_by_data(content_.get(), this);
    // Their waits and handlers go with them.
    recovery_.reset();
    keys_without_page_.reset();
    compositing_.reset();
}

// Gives a copy, since the engine's string may change with the next navigation; a view without a
// URI gives empty text.
std::string WebViewHost::current_url_text() const {
    const char* uri = webkit_web_view_get_uri(view_.get());
    // A URL text that is not valid UTF-8 is reported as empty.
    return uri != nullptr && g_utf8_validate(uri, -1, nullptr) ? uri : "";
}

void route_scheme_request(std::string_view scheme, WebKitURISchemeRequest* request) {
    WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
    WebViewHost* host = view == nullptr ? nullptr : web_view_host_of(view);
    if (host == nullptr) {
        finish_with_error(request, "no web view of this application made this request");
        return;
    }
    host->handle_scheme_request(scheme, request);
}

// Null for a window that build did not set up. The caller gets no reference of its own.
WebKitWebView* web_view_of(GtkWindow* window) {
    return static_cast<WebKitWebView*>(g_object_get_data(G_OBJECT(window), web_view_key));
}

} // namespace palvenor::gtk
