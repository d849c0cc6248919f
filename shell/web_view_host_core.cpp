// SPDX-License-Identifier: MIT
#include "shell/web_view_host_core.h"

#include <utility>

namespace palvenor {

namespace {

// Evaluates `script` in the host on the main thread, if it is still there.
void evaluate_on_main_thread(std::weak_ptr<WebViewHostCore> host, const MainThread& main_thread,
                             std::string script) {
    // The host is locked only inside the task, so it may end while the task waits; the script is
    // then dropped. The lambda is mutable because it moves its own copy of the script out.
    main_thread.run([host = std::move(host), script = std::move(script)]() mutable {
        if (auto live = host.lock()) {
            live->evaluate_script(std::move(script));
        }
    });
}

} // namespace

WebViewHostCore::WebViewHostCore(WebViewRequest request, std::function<void()> on_destroyed,
                                 MainThread main_thread)
    : window_settings_(std::move(request.window_spec))
    , hooks_(std::move(request.hooks))
    , on_posted_message_(std::move(request.on_posted_message))
    , on_destroyed_(std::move(on_destroyed))
    , main_thread_(main_thread)
    , live_id_(live_web_views().add()) {
    for (auto& scheme : request.schemes) {
        // emplace keeps the first handler when two schemes have the same name.
        scheme_handlers_.emplace(std::move(scheme.name), std::move(scheme.handler));
    }
}

WebViewHostCore::~WebViewHostCore() {
    // Covers a host that is destroyed without window_gone(); after window_gone() this removes the
    // same id a second time.
    live_web_views().remove(live_id_);
}

void WebViewHostCore::evaluate_script(std::string script) {
    // Comes before the look at gone_, a plain bool without a lock that only the main thread may
    // touch. The task handed over calls this method again there and then passes this check.
    if (!main_thread_.is_current()) {
        evaluate_on_main_thread(weak_from_this(), main_thread_, std::move(script));
        return;
    }
    if (gone_) {
        return;
    }
    script_queue_.evaluate(std::move(script),
                           [this](const std::string& text) { run_script(text); });
}

void WebViewHostCore::message_posted(std::string_view text, const Url& frame_url) {
    if (on_posted_message_ && !gone_) {
        on_posted_message_(text, frame_url, evaluator());
    }
}

const SchemeHandler* WebViewHostCore::scheme_handler(std::string_view scheme) const {
    const auto handler = scheme_handlers_.find(scheme);
    // The pointer leads into the host's own map, which is filled only in the constructor, so it
    // stays valid as long as the host does.
    return handler == scheme_handlers_.end() || gone_ ? nullptr : &handler->second;
}

SchemeTask WebViewHostCore::open_scheme_task() {
    return {live_web_views(), live_id_, tasks_, tasks_->add()};
}

void WebViewHostCore::document_committed(std::string_view url) {
    if (hooks_.page_load) {
        hooks_.page_load(PageLoadEvent::started, url);
    }
    script_queue_.commit([this](const std::string& script) { run_script(script); });
}

void WebViewHostCore::document_finished(std::string_view url) {
    if (hooks_.page_load) {
        hooks_.page_load(PageLoadEvent::finished, url);
    }
}

// Needs a shared_ptr that owns the host: called from a constructor or destructor,
// shared_from_this() would throw std::bad_weak_ptr.
void WebViewHostCore::window_gone() {
    // Keeps this host alive until the end of this call, whoever lets go of it.
    const auto self = shared_from_this();
    // Set before the calls below, so that whatever they call back into already finds the host
    // closed to scripts, messages and scheme lookups.
    gone_ = true;
    live_web_views().remove(live_id_);
    disconnect_from_platform();
    if (on_destroyed_) {
        // Empties the member before the call, so a second window_gone(), even one from inside the
        // callback, does not run it again.
        std::exchange(on_destroyed_, nullptr)();
    }
}

ScriptEvaluator WebViewHostCore::evaluator() {
    // Only a weak reference travels to other threads, so the host is never
    // released on one of them.
    return [host = weak_from_this(), main_thread = main_thread_](std::string script) {
        evaluate_on_main_thread(host, main_thread, std::move(script));
    };
}

} // namespace palvenor
