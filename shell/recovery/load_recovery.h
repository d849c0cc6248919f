// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace palvenor {

// Why a top-frame load failed, as the platform's error says it.
enum class LoadFailure {
    // Stopped on purpose: a new navigation, a refused one, a download.
    cancelled,
    // Not a failure of the network at all (an unknown scheme, a missing file).
    not_network,
    // The system has no route to any network.
    no_route,
    name_not_resolved,
    connection_refused,
    connection_reset,
    timed_out,
    proxy_failed,
    // The TLS handshake failed or the certificate was not trusted.
    tls,
    // Any other failure to fetch the page.
    other_network,
};

enum class NetworkState { available, unavailable };

// The program's own pages that stand in for a service page.
enum class StatusPage {
    // No network.
    offline,
    // The network is there but the service does not answer.
    unreachable,
    // The connection to the service is not secure: never continued.
    insecure,
};

// The page shown instead of the engine's own error text when a top-frame load
// of `failed_url` failed; absent when the failure is no matter for the user
// (a cancelled load) or the URL is not a page of the service host or one of
// its subdomains.
std::optional<StatusPage> status_page_for_failed_load(std::string_view failed_url,
                                                      std::string_view service_host,
                                                      LoadFailure failure, NetworkState network);

// Whether the page retries by itself (after a delay, and when the network
// comes back). An insecure connection waits for the user.
bool retries_by_itself(StatusPage page);

// The delays between automatic retries: a few seconds at first, doubling up
// to a minute while the service stays away.
class RetryBackoff {
public:
    // The delay before the next retry; each call counts one more failure.
    std::chrono::milliseconds next_delay();
    // A page loaded: the next failure starts from the shortest delay again.
    void reset() { failures_ = 0; }

private:
    int failures_ = 0;
};

// How long a crash of a page's process waits for the reload that answers it.
// Every crash is answered by a reload, with no limit and no message; the
// waits keep a page that keeps crashing from looping: each crash within a
// minute waits twice as long as the one before (2 s, 4 s, 8 s, 16 s), and
// every later one within that minute 16 s.
//
// Even the first reload waits: the engine's process launcher ends the whole
// program when a page process dies before it has reported itself, so a
// reload at the moment of a crash, while whatever ended the process may still
// be at work, would risk the host.
class CrashBackoff {
public:
    using Clock = std::chrono::steady_clock;

    // The wait before the reload that answers a crash at `now`.
    std::chrono::milliseconds crashed(Clock::time_point now);

private:
    // The times of the latest crashes within the last minute, oldest first:
    // at most as many as there are doublings, since more wait no longer.
    std::deque<Clock::time_point> recent_;
};

// Which status page a view has, waiting to be shown, loading into the view or
// shown, and what follows from a commit.
// PageRecoveryCore tells it each step and has the backend do what it answers.
class StatusPageState {
public:
    // A status page is to be shown once the event loop comes round to it
    // (the engine cannot start a load from inside its failure callback); it
    // replaces one still waiting.
    void show_requested(StatusPage page);
    // The waiting status page, if any, starts loading into the view: returns it.
    std::optional<StatusPage> show_due();

    // The status page that was loading was refused or superseded before it
    // committed: it is not on its way any more.
    void show_failed() { loading_.reset(); }

    // True while a status page loads into the view: its own failure is no
    // matter for the user.
    bool loading() const { return loading_.has_value(); }
    // The status page in the view now; absent while a page of the service is there.
    std::optional<StatusPage> shown() const { return shown_; }

    // A top-frame document committed: the status page that was loading, if
    // any, is in the view now. Returns the delay before the failed page is
    // loaded again when that status page retries by itself; a page of the
    // service starts the retries' back-off from the shortest delay again.
    std::optional<std::chrono::milliseconds> committed();

private:
    std::optional<StatusPage> waiting_;
    std::optional<StatusPage> loading_;
    std::optional<StatusPage> shown_;
    RetryBackoff retry_backoff_;
};

} // namespace palvenor
