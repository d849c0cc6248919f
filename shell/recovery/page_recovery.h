// SPDX-License-Identifier: MIT
#pragma once

#include "shell/recovery/load_recovery.h"

#include <chrono>
#include <string>
#include <string_view>

namespace palvenor {

// Whether a reload may answer from the cache.
enum class CacheUse { use, bypass };

// The two waits of a page recovery, each of which the backend runs at most
// once at a time.
enum class RecoveryWait {
    // The status page's load, on the next turn of the event loop: the engine
    // cannot start a load from inside its failure callback.
    show_status_page,
    // The next load of the failed page, or the load after a crash.
    reload,
};

// Stands the program's own status page in for a service page that failed to
// load (offline, unreachable, not secure), and tries the failed page again:
// by itself with a growing delay, when the network comes back, and at once
// through the page's "Try again" button. Brings the page back after every
// crash of the page's process, once the back-off allows: the view's page
// again, or the home page when the process ended before any page committed
// in it, since the engine then has nothing to reload.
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
    // As load_failed(), for an engine that does not say which load failed
    // (it runs one top-frame load at a time): a failure of the status page's
    // own URL while the status page loads is that load cut short, as
    // status_page_failed() tells.
    bool top_frame_load_failed(std::string_view failed_url, LoadFailure failure,
                               NetworkState network);
    // The view's page process ended at `now`: the page comes back after the
    // back-off's wait.
    void content_crashed(Clock::time_point now);
    // The system has a network again: a status page that retries by itself
    // loads the failed page at once.
    void network_came_back();
    // The status page's button was clicked.
    void retry_pressed();
    // Reloads the view now: while a status page is shown, the page it stands
    // in for loads again instead, and while no page is loaded (none committed
    // yet, or its process ended before one did) the home page loads.
    void reload(CacheUse cache = CacheUse::use);
    // One of the backend's waits is over.
    void wait_over(RecoveryWait wait);

protected:
    // `service_host`: the host whose pages get the status page when they fail
    // (empty for a view without a service); `home_url`: the page to load again
    // when the view has no page to reload.
    PageRecoveryCore(std::string service_host, std::string home_url);

private:
    void show_later(StatusPage page, std::string url);

    // Loads `html` into the view in place of `failed_url`, whose failure it tells of.
    virtual void load_status_html(const std::string& html, const std::string& failed_url) = 0;
    // Runs `script` in the shown status page, where only it can reach the
    // retry handler.
    virtual void run_in_status_page(const std::string& script) = 0;
    // Reloads the page in the view.
    virtual void reload_view(CacheUse cache) = 0;
    // Loads `home_url` into the view, which has no page to reload.
    virtual void load_home_page(const std::string& home_url) = 0;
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
    CrashBackoff crash_backoff_;
    // A document committed in the view, and its page process has not ended
    // since without committing one itself: the engine can reload it.
    bool page_loaded_ = false;
    // A document committed since the view's page process last ended.
    bool committed_since_crash_ = false;
    // The page that the waiting status page will stand in for.
    std::string waiting_url_;
    // The page that the loading or shown status page stands in for.
    std::string failed_url_;
};

} // namespace palvenor
