// SPDX-License-Identifier: MIT
#include "shell/cocoa/web_view.h"

#include "generated/cocoa_message_port_script.h"
#include "shell/cocoa/delegates/message_handler.h"
#include "shell/cocoa/delegates/navigation_delegate.h"
#include "shell/cocoa/delegates/scheme_handler.h"
#include "shell/cocoa/delegates/title_observer.h"
#include "shell/cocoa/delegates/ui_delegate.h"
#include "shell/cocoa/requests/print.h"
#include "shell/cocoa/strings.h"
#include "shell/cocoa/web_view_configuration.h"
#include "shell/cocoa/window/main_window.h"
#include "shell/cocoa/window/page_view.h"
#include "shell/main_thread.h"

#include <utility>

namespace palvenor::cocoa {

namespace {

NSString* const message_handler_name = @"ipc";

constexpr MainThread main_thread{.is_current = on_main_thread, .run = run_on_main_thread};

} // namespace

std::expected<std::shared_ptr<WebViewHost>, std::string>
WebViewHost::create(WebViewRequest request, std::function<void()> on_destroyed) {
    if (!on_main_thread()) {
        return std::unexpected("not on the main thread");
    }
    auto scripts = std::move(request.initialization_scripts);
    auto host =
        std::make_shared<WebViewHost>(PrivateTag{}, std::move(request), std::move(on_destroyed));
    if (auto built = host->build(std::move(scripts)); !built) {
        return std::unexpected(built.error());
    }
    return host;
}

WebViewHost::WebViewHost(PrivateTag /*tag*/, WebViewRequest request,
                         std::function<void()> on_destroyed)
    : WebViewHostCore(std::move(request), std::move(on_destroyed), main_thread) {}

// The steps in the engine's order: the configuration with its data store,
// schemes and preferences, the web view, its delegates and its page recovery,
// the window, the document-start scripts, the start page, then the view in
// the window.
std::expected<void, std::string>
WebViewHost::build(std::vector<std::string> initialization_scripts) {
    const MainWindowSpec& settings = window_settings();
    WKWebViewConfiguration* configuration = [[WKWebViewConfiguration alloc] init];
    [configuration setWebsiteDataStore:website_data_store(settings)];
    if (auto registered = register_schemes(configuration); !registered) {
        return registered;
    }
    set_preferences(configuration, settings);

    view_ = make_page_view(configuration, settings.accept_first_mouse, hooks().drop);
    set_view_options(view_, settings);
    install_delegates();
    recovery_ = std::make_unique<PageRecovery>(view_, settings.service_host, settings.url.text());

    auto made = make_window(settings, [weak = weak_as<WebViewHost>()] {
        if (auto host = weak.lock()) {
            host->window_gone();
        }
    });
    window_ = made.window;
    window_delegate_ = made.delegate;
    if (@available(macOS 11.0, *)) {
        // No line between the title bar and the page under it.
        [window_ setTitlebarSeparatorStyle:NSTitlebarSeparatorStyleNone];
    }

    WKUserContentController* content = [configuration userContentController];
    add_top_frame_script(content, scripts::message_port_js);
    for (const auto& script : initialization_scripts) {
        add_top_frame_script(content, script);
    }
    if (settings.user_agent) {
        [view_ setCustomUserAgent:ns_string(*settings.user_agent)];
    }
    NSURL* url = [NSURL URLWithString:ns_string(settings.url.text())];
    if (url != nil) {
        [view_ loadRequest:[NSURLRequest requestWithURL:url]];
    }
    [view_ setAllowsLinkPreview:settings.allow_link_preview];

    place_in_window();
    show_window(window_, settings);
    bring_application_to_front();
    return {};
}

std::expected<void, std::string>
WebViewHost::register_schemes(WKWebViewConfiguration* configuration) {
    for (const auto& [name, handler] : scheme_handlers()) {
        NSString* scheme = ns_string(name);
        const std::string failure = "Failed to register URL scheme: " + name +
                                    ", could be due to invalid URL scheme or the scheme is "
                                    "already registered.";
        // WebKit refuses the schemes it handles itself (http, file...) with an exception.
        if ([WKWebView handlesURLScheme:scheme]) {
            return std::unexpected(failure);
        }
        @try {
            [configuration setURLSchemeHandler:make_scheme_handler(weak_as<WebViewHost>(), name)
                                  forURLScheme:scheme];
        } @catch (NSException* exception) {
            (void)exception;
            return std::unexpected(failure);
        }
    }
    return {};
}

// The message handler, the title observer, the navigation and UI
// delegates, in this order. The web view holds its delegates weakly, so this
// host keeps them.
//
// What the engine tells the view, and the feature each goes to:
//   message handler "ipc" (delegates/message_handler.mm)
//     userContentController:didReceiveScriptMessage:  the bridge's calls
//   title observer (delegates/title_observer.mm)
//     the view's "title"                               the title hook
//   navigation delegate (delegates/navigation_delegate.mm)
//     decidePolicyForNavigationAction:                 the navigation rule
//     decidePolicyForNavigationResponse:               the navigation rule (a
//                                                      download or shown)
//     navigationAction:/navigationResponse:didBecomeDownload:
//                                                      requests/downloads.mm
//     didStartProvisionalNavigation:, didFailProvisionalNavigation:,
//     didCommitNavigation:, didFinishNavigation:,
//     webViewWebContentProcessDidTerminate:            the page recovery, via
//                                                      this host
//   UI delegate (delegates/ui_delegate.mm)
//     createWebViewWithConfiguration:                  the new-window hook
//     runOpenPanelWithParameters:                      requests/file_chooser.mm
//     runJavaScriptAlert/Confirm/TextInputPanel...:    requests/script_dialogs.mm
//     requestMediaCapturePermissionForOrigin:          requests/media_permission.mm
//   scheme handlers (delegates/scheme_handler.mm, set in the configuration)
//     start/stopURLSchemeTask:                         the embedded files and
//                                                      the bridge's scheme
//   the page view itself (window/page_view.mm): the first click,
//   keys, the side buttons (input/pointer_buttons.mm) and drags
//   (input/file_drops.mm).
void WebViewHost::install_delegates() {
    const auto host = weak_as<WebViewHost>();
    if (has_posted_message_handler()) {
        [[[view_ configuration] userContentController]
            addScriptMessageHandler:make_message_handler(host)
                               name:message_handler_name];
    }
    if (hooks().title_change) {
        title_observer_ = observe_title(view_, hooks().title_change);
    }
    navigation_delegate_ = make_navigation_delegate(host);
    [view_ setNavigationDelegate:navigation_delegate_];
    // A view without a service host never gets the camera.
    ui_delegate_ = make_ui_delegate(host, window_settings().service_host);
    [view_ setUIDelegate:ui_delegate_];
}

// The web view fills a holder view that is the window's content view, and
// takes the keyboard focus.
void WebViewHost::place_in_window() {
    NSView* holder = make_holder_view([[window_ contentView] bounds]);
    [view_ setFrame:[holder bounds]];
    [holder addSubview:view_];
    [window_ setContentView:holder];
    [window_ makeFirstResponder:view_];
}

void WebViewHost::reload() {
    if (!is_gone()) {
        recovery_->reload();
    }
}

void WebViewHost::print() {
    if (!is_gone()) {
        print_page(view_);
    }
}

void WebViewHost::run_script(const std::string& script) {
    [view_ evaluateJavaScript:ns_string(script) completionHandler:nil];
}

bool WebViewHost::is_status_page_action(WKNavigationAction* action) {
    return recovery_->is_status_page_action(action);
}

void WebViewHost::page_started() {
    recovery_->load_started();
}

void WebViewHost::page_failed(WKNavigation* navigation, NSError* error) {
    recovery_->navigation_failed(navigation, error);
}

void WebViewHost::page_committed(WKNavigation* navigation) {
    recovery_->navigation_committed(navigation);
    document_committed(current_url_text());
}

void WebViewHost::page_finished() {
    recovery_->load_finished();
    document_finished(current_url_text());
}

void WebViewHost::page_process_ended() {
    // The view reloads when the recovery's back-off says so.
    recovery_->page_process_ended();
}

void WebViewHost::scheme_task_started(std::string_view scheme, id<WKURLSchemeTask> task) {
    const SchemeHandler* handler = scheme_handler(scheme);
    if (handler == nullptr) {
        [task didFailWithError:[NSError errorWithDomain:NSURLErrorDomain
                                                   code:NSURLErrorUnsupportedURL
                                               userInfo:nil]];
        return;
    }
    const SchemeTask entry = open_scheme_task();
    const void* key = (__bridge const void*)task;
    // A task object that WebKit made anew at an old address replaces the old entry.
    tasks_by_object_.insert_or_assign(key, entry);
    auto responder =
        scheme_responder(task, entry, [weak = weak_as<WebViewHost>(), key, id = entry.id()] {
            if (auto host = weak.lock()) {
                host->forget_scheme_task(key, id);
            }
        });
    (*handler)(read_scheme_request([task request]), std::move(responder));
}

void WebViewHost::scheme_task_stopped(id<WKURLSchemeTask> task) {
    const void* key = (__bridge const void*)task;
    if (const auto found = tasks_by_object_.find(key); found != tasks_by_object_.end()) {
        found->second.close();
        tasks_by_object_.erase(found);
    }
}

void WebViewHost::forget_scheme_task(const void* task, SchemeTaskId id) {
    if (const auto found = tasks_by_object_.find(task);
        found != tasks_by_object_.end() && found->second.id() == id) {
        tasks_by_object_.erase(found);
    }
}

void WebViewHost::disconnect_from_platform() {
    [[[view_ configuration] userContentController]
        removeScriptMessageHandlerForName:message_handler_name];
    stop_observing_title(view_, title_observer_);
    // Its retry handler and any waiting reload go with it.
    recovery_.reset();
    [view_ setNavigationDelegate:nil];
    [view_ setUIDelegate:nil];
}

std::string WebViewHost::current_url_text() const {
    return std_string([[view_ URL] absoluteString]);
}

} // namespace palvenor::cocoa
