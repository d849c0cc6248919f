// SPDX-License-Identifier: MIT
#pragma once

#include "base/url.h"
#include "shell/platform.h"
#include "shell/schemes/scheme_tasks.h"
#include "shell/script_queue.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace palvenor {

// How a host reaches the main thread: the backend's functions of
// shell/main_thread.h, or a test's own. Plain functions, so that any thread
// may call them without touching a web view.
struct MainThread {
    // True on the thread that runs the event loop.
    bool (*is_current)();
    // Runs a task on the main thread: at once when called there, otherwise
    // from the event loop as soon as it can.
    void (*run)(std::function<void()> task);
};

using SchemeHandlers = std::map<std::string, SchemeHandler, std::less<>>;

// What every backend's web-view host does the same way: it keeps what the
// web view was made from (window settings, hooks, custom-scheme handlers, the
// posted-message handler), holds scripts back until the first page commit,
// brings scripts of other threads to the main thread, and ends the window
// once. A backend's host derives from it and adds the platform's calls; it is
// always owned by a shared_ptr. Lives on the main thread; other threads reach
// it only through evaluate_script().
class WebViewHostCore : public PlatformWebView,
                        public std::enable_shared_from_this<WebViewHostCore> {
public:
    WebViewHostCore(const WebViewHostCore&) = delete;
    WebViewHostCore& operator=(const WebViewHostCore&) = delete;
    ~WebViewHostCore() override;

    // Any thread. Another thread's script is handed to the main thread first;
    // there it waits for the first page commit or runs at once. Nothing runs
    // once the window is gone.
    void evaluate_script(std::string script) final;

    const WebViewHooks& hooks() const { return hooks_; }

    // Main thread: the top frame posted `text` to the message port from the
    // document at `frame_url`. The posted-message handler gets it, with a way
    // to answer into the page, while the window is there.
    void message_posted(std::string_view text, const Url& frame_url);

protected:
    // Takes everything but the initialization scripts, which the backend
    // installs itself, from `request`.
    WebViewHostCore(WebViewRequest request, std::function<void()> on_destroyed,
                    MainThread main_thread);

    const MainWindowSpec& window_settings() const { return window_settings_; }
    const SchemeHandlers& scheme_handlers() const { return scheme_handlers_; }
    bool has_posted_message_handler() const { return static_cast<bool>(on_posted_message_); }
    // Once the window is gone the host answers nothing more.
    bool is_gone() const { return gone_; }

    // The handler of `scheme`; nullptr for a scheme of no handler, and once
    // the window is gone.
    const SchemeHandler* scheme_handler(std::string_view scheme) const;
    // Registers a new custom-scheme task of this web view.
    SchemeTask open_scheme_task();

    // A new document committed in the top frame, at `url`: the page-load hook
    // hears of it, then the scripts held back until now run.
    void document_committed(std::string_view url);
    // The top frame's load finished, at `url`.
    void document_finished(std::string_view url);
    // The window is gone: the host answers nothing more, lets go of the
    // platform's objects and then runs `on_destroyed`.
    void window_gone();

    // This host as the backend's own type, for the platform's callbacks to
    // hold weakly.
    template <typename Host>
    std::weak_ptr<Host> weak_as() {
        return std::static_pointer_cast<Host>(shared_from_this());
    }

private:
    // Main thread, while the window is there: runs `script` in the top frame now.
    virtual void run_script(const std::string& script) = 0;
    // Main thread, once, when the window is gone: disconnects every platform
    // callback that would reach the host.
    virtual void disconnect_from_platform() = 0;

    ScriptEvaluator evaluator();

    MainWindowSpec window_settings_;
    WebViewHooks hooks_;
    SchemeHandlers scheme_handlers_;
    PostedMessageHandler on_posted_message_;
    std::function<void()> on_destroyed_;
    const MainThread main_thread_;

    ScriptQueue script_queue_;
    const WebViewId live_id_;
    std::shared_ptr<SchemeTaskTable> tasks_ = std::make_shared<SchemeTaskTable>();
    bool gone_ = false;
};

} // namespace palvenor
