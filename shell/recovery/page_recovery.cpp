// SPDX-License-Identifier: MIT
#include "shell/recovery/page_recovery.h"

#include "shell/recovery/status_page.h"

#include <utility>

namespace palvenor {

// Turns the view's load and crash events into reloads and status pages. A failed load queues a
// status page with no delay; when that wait ends its HTML is loaded, and its commit may schedule a
// retry. Timed retries, the page's button, a returning network and crash waits all end in
// reload(), which chooses what to load from the status page shown and from whether a page had
// committed.
PageRecoveryCore::PageRecoveryCore(std::string service_host, std::string home_url)
    : service_host_(std::move(service_host))
    , home_url_(std::move(home_url)) {}

void PageRecoveryCore::load_started() {
    // A reload still pending would otherwise replace the load that has just begun.
    cancel(RecoveryWait::reload);
}

void PageRecoveryCore::load_committed() {
    page_loaded_ = true;
    committed_since_crash_ = true;
    if (const auto retry_delay = status_.committed()) {
        schedule(RecoveryWait::reload, *retry_delay);
    }
}

void PageRecoveryCore::load_finished() {
    if (status_.shown()) {
        run_in_status_page(status_page_button_script());
    }
}

bool PageRecoveryCore::load_failed(std::string_view failed_url, LoadFailure failure,
                                   NetworkState network) {
    if (status_.loading()) {
        return false;
    }
    const auto page = status_page_for_failed_load(failed_url, service_host_, failure, network);
    if (!page) {
        return false;
    }
    show_later(*page, std::string(failed_url));
    return true;
}

void PageRecoveryCore::status_page_failed() {
    status_.show_failed();
}

bool PageRecoveryCore::top_frame_load_failed(std::string_view failed_url, LoadFailure failure,
                                             NetworkState network) {
    // The status page is loaded with the failed URL, so a failure naming that URL meanwhile is
    // taken as the status page's own.
    if (status_.loading() && failed_url == failed_url_) {
        status_page_failed();
        return false;
    }
    return load_failed(failed_url, failure, network);
}

// A first crash after a commit leaves page_loaded_ true; a second with no commit between makes it
// false, so reload() turns to the home page unless a status page is shown.
void PageRecoveryCore::content_crashed(Clock::time_point now) {
    // A process that ended before its first commit leaves the engine nothing
    // it could reload, neither at the first launch nor after a crash.
    page_loaded_ = std::exchange(committed_since_crash_, false);
    schedule(RecoveryWait::reload, crash_backoff_.crashed(now));
}

void PageRecoveryCore::network_came_back() {
    const auto shown = status_.shown();
    if (shown && retries_by_itself(*shown)) {
        reload();
    }
}

void PageRecoveryCore::retry_pressed() {
    // A post counts only while the status page is shown, whoever could make it.
    if (status_.shown()) {
        reload();
    }
}

void PageRecoveryCore::reload(CacheUse cache) {
    cancel(RecoveryWait::reload);
    // Tested first because a status page's commit sets page_loaded_ too, and reloading the view
    // would then not retry the failed URL.
    if (status_.shown()) {
        load_failed_page(failed_url_);
    } else if (!page_loaded_) {
        load_home_page(home_url_);
    } else {
        reload_view(cache);
    }
}

void PageRecoveryCore::wait_over(RecoveryWait wait) {
    switch (wait) {
    case RecoveryWait::show_status_page:
        if (const auto page = status_.show_due()) {
            // Replaced only now, since until this point reload() still needs the URL belonging to
            // the status page in view.
            failed_url_ = std::exchange(waiting_url_, {});
            load_status_html(status_page_html(*page), failed_url_);
        }
        return;
    case RecoveryWait::reload:
        reload();
        return;
    }
}

// A newer status page replaces one still waiting.
void PageRecoveryCore::show_later(StatusPage page, std::string url) {
    status_.show_requested(page);
    waiting_url_ = std::move(url);
    schedule(RecoveryWait::show_status_page, std::chrono::milliseconds(0));
}

} // namespace palvenor
