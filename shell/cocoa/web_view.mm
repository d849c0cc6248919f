// SPDX-License-Identifier: MIT
#include "shell/cocoa/web_view.h"

#include "generated/cocoa_message_port_script.h"
#include "shell/cocoa/downloads.h"
#include "shell/cocoa/main_thread.h"
#include "shell/cocoa/main_window.h"
#include "shell/cocoa/message_handler.h"
#include "shell/cocoa/navigation_delegate.h"
#include "shell/cocoa/page_view.h"
#include "shell/cocoa/print.h"
#include "shell/cocoa/scheme_handler.h"
#include "shell/cocoa/strings.h"
#include "shell/cocoa/title_observer.h"
#include "shell/cocoa/ui_delegate.h"
#include "shell/cocoa/web_view_configuration.h"

#include <utility>

namespace palvenor::cocoa {

namespace {

NSString* const message_handler_name = @"ipc";

// Evaluates `script` in the web view on the main thread, if it is still there.
void evaluate_in(std::weak_ptr<WebViewHost> host, std::string script) {
    run_on_main_thread([host = std::move(host), script = std::move(script)]() mutable {
        if (auto live = host.lock()) {
            live->evaluate_script(std::move(script));
        }
    });
}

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
    : spec_(std::move(request.window_spec))
    , hooks_(std::move(request.hooks))
    , on_posted_message_(std::move(request.on_posted_message))
    , on_destroyed_(std::move(on_destroyed))
    , live_id_(live_web_views().add()) {
    for (auto& scheme : request.schemes) {
        scheme_handlers_.emplace(std::move(scheme.name), std::move(scheme.handler));
    }
}

WebViewHost::~WebViewHost() {
    live_web_views().remove(live_id_);
}

// The steps in the engine's order: the configuration with its data store,
// schemes and preferences, the web view, its delegates and its page recovery,
// the window, the document-start scripts, the start page, then the view in
// the window.
std::expected<void, std::string>
WebViewHost::build(std::vector<std::string> initialization_scripts) {
    WKWebViewConfiguration* configuration = [[WKWebViewConfiguration alloc] init];
    [configuration setWebsiteDataStore:website_data_store(spec_)];
    if (auto registered = register_schemes(configuration); !registered) {
        return registered;
    }
    set_preferences(configuration, spec_);

    view_ = make_page_view(configuration, spec_.acceptFirstMouse, hooks_.drop);
    set_view_options(view_, spec_);
    install_delegates();
    recovery_ = PageRecovery::create(
        view_, {.service_host = spec_.service_host,
                .home_url = spec_.url.text(),
                .reload_after_crash = hooks_.content_crash ? hooks_.content_crash : [] {}});

    auto made = make_window(spec_, [weak = weak_from_this()] {
        if (auto host = weak.lock()) {
            host->window_closed();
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
    if (spec_.userAgent) {
        [view_ setCustomUserAgent:ns_string(*spec_.userAgent)];
    }
    NSURL* url = [NSURL URLWithString:ns_string(spec_.url.text())];
    if (url != nil) {
        [view_ loadRequest:[NSURLRequest requestWithURL:url]];
    }
    [view_ setAllowsLinkPreview:spec_.allowLinkPreview];

    place_in_window();
    show_window(window_, spec_);
    bring_application_to_front();
    return {};
}

std::expected<void, std::string>
WebViewHost::register_schemes(WKWebViewConfiguration* configuration) {
    for (const auto& [name, handler] : scheme_handlers_) {
        NSString* scheme = ns_string(name);
        const std::string failure = "Failed to register URL scheme: " + name +
                                    ", could be due to invalid URL scheme or the scheme is "
                                    "already registered.";
        // WebKit refuses the schemes it handles itself (http, file...) with an exception.
        if ([WKWebView handlesURLScheme:scheme]) {
            return std::unexpected(failure);
        }
        @try {
            [configuration setURLSchemeHandler:make_scheme_handler(weak_from_this(), name)
                                  forURLScheme:scheme];
        } @catch (NSException* exception) {
            (void)exception;
            return std::unexpected(failure);
        }
    }
    return {};
}

// The message handler, the title observer, the download, navigation and UI
// delegates, in this order. The web view holds its delegates weakly, so this
// host keeps them.
void WebViewHost::install_delegates() {
    if (on_posted_message_) {
        [[[view_ configuration] userContentController]
            addScriptMessageHandler:make_message_handler(weak_from_this())
                               name:message_handler_name];
    }
    if (hooks_.title_change) {
        title_observer_ = observe_title(view_, hooks_.title_change);
    }
    if (hooks_.download_start || hooks_.download_end) {
        download_delegate_ = make_download_delegate(hooks_.download_start, hooks_.download_end);
    }
    navigation_delegate_ = make_navigation_delegate(weak_from_this(), download_delegate_);
    [view_ setNavigationDelegate:navigation_delegate_];
    // A view without a service host never gets the camera.
    ui_delegate_ = make_ui_delegate(weak_from_this(), spec_.service_host);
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

void WebViewHost::evaluate_script(std::string script) {
    if (!on_main_thread()) {
        evaluate_in(weak_from_this(), std::move(script));
        return;
    }
    if (gone_) {
        return;
    }
    script_queue_.evaluate(std::move(script),
                           [this](const std::string& text) { run_script(text); });
}

void WebViewHost::reload() {
    if (!gone_ && !recovery_->reload_failed_page()) {
        [view_ reload];
    }
}

void WebViewHost::print() {
    if (!gone_) {
        print_page(view_);
    }
}

void WebViewHost::run_script(const std::string& script) {
    [view_ evaluateJavaScript:ns_string(script) completionHandler:nil];
}

void WebViewHost::page_started() {
    recovery_->load_started();
}

void WebViewHost::page_failed(NSError* error) {
    recovery_->load_failed(error);
}

void WebViewHost::page_committed() {
    recovery_->load_committed();
    if (hooks_.page_load) {
        hooks_.page_load(PageLoadEvent::started, current_url_text());
    }
    script_queue_.commit([this](const std::string& script) { run_script(script); });
}

void WebViewHost::page_finished() {
    recovery_->load_finished();
    if (hooks_.page_load) {
        hooks_.page_load(PageLoadEvent::finished, current_url_text());
    }
}

void WebViewHost::page_process_ended() {
    // The content-crash hook runs when the recovery's back-off says so.
    recovery_->content_crashed();
}

void WebViewHost::message_posted(std::string_view text, const Url& frame_url) {
    if (on_posted_message_ && !gone_) {
        on_posted_message_(text, frame_url, evaluator());
    }
}

void WebViewHost::scheme_task_started(std::string_view scheme, id<WKURLSchemeTask> task) {
    const auto handler = scheme_handlers_.find(scheme);
    if (handler == scheme_handlers_.end() || gone_) {
        [task didFailWithError:[NSError errorWithDomain:NSURLErrorDomain
                                                   code:NSURLErrorUnsupportedURL
                                               userInfo:nil]];
        return;
    }
    const SchemeTaskId id = tasks_->add();
    const void* key = (__bridge const void*)task;
    // A task object that WebKit made anew at an old address replaces the old entry.
    task_ids_[key] = id;
    auto responder = scheme_responder(task, SchemeTask(live_web_views(), live_id_, tasks_, id),
                                      [weak = weak_from_this(), key, id] {
                                          if (auto host = weak.lock()) {
                                              host->forget_scheme_task(key, id);
                                          }
                                      });
    handler->second(read_scheme_request([task request]), std::move(responder));
}

void WebViewHost::scheme_task_stopped(id<WKURLSchemeTask> task) {
    const void* key = (__bridge const void*)task;
    if (const auto found = task_ids_.find(key); found != task_ids_.end()) {
        tasks_->remove(found->second);
        task_ids_.erase(found);
    }
}

void WebViewHost::forget_scheme_task(const void* task, SchemeTaskId id) {
    if (const auto found = task_ids_.find(task); found != task_ids_.end() && found->second == id) {
        task_ids_.erase(found);
    }
}

void WebViewHost::window_closed() {
    // Keeps this host alive until the end of this call, whoever lets go of it.
    const auto self = shared_from_this();
    gone_ = true;
    live_web_views().remove(live_id_);
    [[[view_ configuration] userContentController]
        removeScriptMessageHandlerForName:message_handler_name];
    stop_observing_title(view_, title_observer_);
    // Its retry handler and any waiting reload go with it.
    recovery_.reset();
    [view_ setNavigationDelegate:nil];
    [view_ setUIDelegate:nil];
    if (on_destroyed_) {
        std::exchange(on_destroyed_, nullptr)();
    }
}

std::string WebViewHost::current_url_text() const {
    return std_string([[view_ URL] absoluteString]);
}

ScriptEvaluator WebViewHost::evaluator() {
    // Only a weak reference travels to other threads, so the host is never
    // released on one of them.
    return [host = weak_from_this()](std::string script) { evaluate_in(host, std::move(script)); };
}

} // namespace palvenor::cocoa
