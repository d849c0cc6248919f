// SPDX-License-Identifier: MIT
#include "shell/recovery/load_recovery.h"

#include "base/host_match.h"
#include "base/url.h"

#include <algorithm>
#include <utility>

namespace palvenor {

namespace {

using std::chrono::milliseconds;
using namespace std::chrono_literals;

// Decides what follows a failed load or a crash: which status page stands in, if any, and how long
// to wait before the next reload. A failed URL is checked against the service host before its
// failure is mapped to a page. StatusPageState then carries that page from waiting through loading
// to shown, and its commit draws the next retry delay. Crash waits are counted apart from those
// retries.
constexpr milliseconds first_retry_delay = 2s;
constexpr milliseconds longest_retry_delay = 60s;

constexpr CrashBackoff::Clock::duration crash_window = 60s;
constexpr milliseconds shortest_crash_reload_delay = 2s;
// 2 s doubles three times, to 16 s.
constexpr std::size_t crash_reload_doublings = 4;

bool is_service_page(std::string_view url, std::string_view service_host) {
    const auto parsed = Url::parse(url);
    return parsed && (parsed->scheme() == "http" || parsed->scheme() == "https") &&
           parsed->host() && is_service_host_or_subdomain(*parsed->host(), service_host);
}

} // namespace

std::optional<StatusPage> status_page_for_failed_load(std::string_view failed_url,
                                                      std::string_view service_host,
                                                      LoadFailure failure, NetworkState network) {
    if (!is_service_page(failed_url, service_host)) {
        return std::nullopt;
    }
    switch (failure) {
    case LoadFailure::cancelled:
    case LoadFailure::not_network:
        return std::nullopt;
    case LoadFailure::tls:
        return StatusPage::insecure;
    case LoadFailure::no_route:
        return StatusPage::offline;
    case LoadFailure::name_not_resolved:
    case LoadFailure::connection_refused:
    case LoadFailure::connection_reset:
    case LoadFailure::timed_out:
    case LoadFailure::proxy_failed:
    case LoadFailure::other_network:
        // The network state splits one failure in two: a timeout gives offline without a network
        // and unreachable with one.
        return network == NetworkState::unavailable ? StatusPage::offline : StatusPage::unreachable;
    }
    return std::nullopt;
}

bool retries_by_itself(StatusPage page) {
    return page == StatusPage::offline || page == StatusPage::unreachable;
}

milliseconds RetryBackoff::next_delay() {
    // Doubling stops at the cap, long before the shift could overflow.
    milliseconds delay = first_retry_delay;
    // Successive calls give 2, 4, 8, 16 and 32 s, then 60 s, because the sixth reaches 64 and is
    // cut below.
    for (int i = 0; i < failures_ && delay < longest_retry_delay; ++i) {
        delay *= 2;
    }
    ++failures_;
    return std::min(delay, longest_retry_delay);
}

milliseconds CrashBackoff::crashed(Clock::time_point now) {
    // A crash exactly 60 s old no longer counts.
    while (!recent_.empty() && now - recent_.front() >= crash_window) {
        recent_.pop_front();
    }
    // Making room here keeps the size at four or less after the push, so the shift below is at
    // most 3 and the wait at most 16 s.
    if (recent_.size() == crash_reload_doublings) {
        recent_.pop_front();
    }
    recent_.push_back(now);
    return shortest_crash_reload_delay * (1 << (recent_.size() - 1));
}

void StatusPageState::show_requested(StatusPage page) {
    waiting_ = page;
}

std::optional<StatusPage> StatusPageState::show_due() {
    const auto page = std::exchange(waiting_, std::nullopt);
    if (page) {
        loading_ = page;
    }
    return page;
}

std::optional<milliseconds> StatusPageState::committed() {
    // Moving loading_ into shown_ also covers an ordinary page: with nothing loading, shown_
    // becomes empty.
    shown_ = std::exchange(loading_, std::nullopt);
    if (!shown_) {
        // A page of the service is in the view again.
        retry_backoff_.reset();
        return std::nullopt;
    }
    if (!retries_by_itself(*shown_)) {
        return std::nullopt;
    }
    return retry_backoff_.next_delay();
}

} // namespace palvenor
