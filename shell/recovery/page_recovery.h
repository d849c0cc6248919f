// SPDX-License-Identifier: MIT
#pragma once

#include "shell/recovery/load_recovery.h"

#include <chrono>
#include <string>
#include <string_view>

namespace palvenor {

// The two waits of a page recovery, each of which the backend runs at most
// once at a time.
enum class RecoveryWait {
    // The status page's load, on the next turn of the event loop: the engine
    // cannot start a load from inside its failure callback.
    show_status_page,
    // The next load of the failed page, or the reload after a crash.
    reload,
};

// Stands the program's own status page in for a service page that failed to
// load (offline, unreachable, not secure) or whose process keeps crashing,
// and tries the failed page again: by itself with a growing delay, when the
// network comes back, at once through the page's "Try again" button, and
// after a crash of the page's process once the back-off allows.
//
// Both backends drive this one owner: they tell it the view's top-frame load
// events from their one load handler and do the platform's part of what it
// decides through the private virtuals below. Main thread. A backend cancels
// its waits when it is destroyed.
class PageRecoveryCore {
public:
    using Clock = CrashBackoff::Clock;

    PageRecoveryCore(const PageRecoveryCore&) = delete;
    PageRecoveryCore& operator=(const PageRecoveryCore&) = delete;
    virtual ~PageRecoveryCore() = default;

    // A top-frame load started: a load of its own (a reload, a link)
    // replaces any reload still waiting.
    void load_started();
    // A top-frame document committed: the status page that was loading, if
    // any, is in the view now, and retries by itself after a delay when it may.
    void load_committed();
    // The top frame's load finished: a shown status page gets its button wired.
    void load_finished();
    // A top-frame load of `failed_url` failed before its commit, with the
    // system's network as `network` says. True when a status page stands in
    // for it; the failure of a status page's own load never counts.
    bool load_failed(std::string_view failed_url, LoadFailure failure, NetworkState network);
    // The status page's own load was refused or superseded before it
    // committed: the next commit is no longer its own, and later failures
    // count again.
    void status_page_failed();
    // The view's page process ended at `now`, with `view_url` in the view
    // (empty when it has none): reload later, show the stopped page, or
    // leave the view as it is.
    void content_crashed(Clock::time_point now, std::string view_url);
    // The system has a network again: a status page that retries by itself
    // loads the failed page at once.
    void network_came_back();
    // The status page's button was clicked.
    void retry_pressed();
    // Reloads the view now: while a status page is shown, the page it stands
    // in for loads again instead.
    void reload();
    // One of the backend's waits is over.
    void wait_over(RecoveryWait wait);

protected:
    // `service_host`: the host whose pages get the status page when they fail
    // (empty for a view without a service); `home_url`: the page to load again
    // when a crashed view has no URL yet.
    PageRecoveryCore(std::string service_host, std::string home_url);

private:
    void show_later(StatusPage page, std::string url);

    // Loads `html` into the view in place of `failed_url`, whose failure it tells of.
    virtual void load_status_html(const std::string& html, const std::string& failed_url) = 0;
    // Runs `script` in the shown status page, where only it can reach the
    // retry handler.
    virtual void run_in_status_page(const std::string& script) = 0;
    // Reloads the page in the view.
    virtual void reload_view() = 0;
    // Loads the page that the shown status page stands in for again.
    virtual void load_failed_page(const std::string& failed_url) = 0;
    // Starts `wait`, replacing one still running; wait_over() follows after
    // `delay` (zero: on the next turn of the event loop).
    virtual void schedule(RecoveryWait wait, std::chrono::milliseconds delay) = 0;
    // Stops `wait` if it runs.
    virtual void cancel(RecoveryWait wait) = 0;

    const std::string service_host_;
    const std::string home_url_;
    StatusPageState status_;
    // The page that the waiting status page will stand in for.
    std::string waiting_url_;
    // The page that the loading or shown status page stands in for.
    std::string failed_url_;
};

} // namespace palvenor
