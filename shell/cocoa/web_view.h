// SPDX-License-Identifier: MIT
#pragma once

#include "shell/cocoa/page_recovery.h"
#include "shell/platform.h"
#include "shell/schemes/scheme_tasks.h"
#include "shell/web_view_host_core.h"

#import <AppKit/AppKit.h>
#import <WebKit/WebKit.h>

#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace palvenor::cocoa {

// One window with its web view, and what the web view owns beyond the core's
// part: the delegates that answer its questions, its status pages and its
// running custom-scheme tasks. Lives on the main thread; other threads reach
// it only through evaluate_script().
class WebViewHost final : public WebViewHostCore {
    // Only create() can name the tag, so only it makes hosts.
    struct PrivateTag {};

public:
    // Creates the window and its web view and starts loading the window's URL.
    // `on_destroyed` runs once the window is gone. Main thread.
    static std::expected<std::shared_ptr<WebViewHost>, std::string>
    create(WebViewRequest request, std::function<void()> on_destroyed);
    WebViewHost(PrivateTag tag, WebViewRequest request, std::function<void()> on_destroyed);

    void reload() override;
    void print() override;

    // What the delegates hand over, on the main thread; the message handler
    // calls message_posted().
    // True for the action of the status page's own load, which needs no
    // navigation hook.
    bool is_status_page_action(WKNavigationAction* action);
    void page_started();
    void page_failed(WKNavigation* navigation, NSError* error);
    void page_committed(WKNavigation* navigation);
    void page_finished();
    void page_process_ended();
    void scheme_task_started(std::string_view scheme, id<WKURLSchemeTask> task);
    void scheme_task_stopped(id<WKURLSchemeTask> task);

private:
    std::expected<void, std::string> build(std::vector<std::string> initialization_scripts);
    std::expected<void, std::string> register_schemes(WKWebViewConfiguration* configuration);
    void install_delegates();
    void place_in_window();
    void run_script(const std::string& script) override;
    void disconnect_from_platform() override;
    void forget_scheme_task(const void* task, SchemeTaskId id);
    std::string current_url_text() const;

    // The running tasks by their objects, which WebKit hands back when it stops one.
    std::unordered_map<const void*, SchemeTask> tasks_by_object_;

    WKWebView* view_ = nil;
    NSWindow* window_ = nil;
    // The objects that the window and the web view hold weakly.
    id<NSWindowDelegate> window_delegate_ = nil;
    id<WKNavigationDelegate> navigation_delegate_ = nil;
    id<WKUIDelegate> ui_delegate_ = nil;
    NSObject* title_observer_ = nil;
    // The status pages and crash back-off of the view, until the window is gone.
    std::unique_ptr<PageRecovery> recovery_;
};

} // namespace palvenor::cocoa
