// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <deque>
#include <utility>

namespace palvenor {

// How much a web view holds of requests it leaves unanswered.
struct UnansweredLimits {
    std::size_t requests;
    std::size_t bytes;
};

// What a web view holds at most. A page that means no harm holds nothing: the
// bridge drops only calls with a wrong key.
inline constexpr UnansweredLimits web_view_unanswered_limits{.requests = 32,
                                                             .bytes = 8 * 1024 * 1024};

// The custom-scheme requests of one web view that are left unanswered on
// purpose (the bridge drops a call with a wrong key). The engine keeps an
// unfinished request, body and all, for as long as its document lives, so a
// page could grow the host without limit with such calls. The view keeps
// them here instead and lets them go: the oldest ones while there are more
// than `limits.requests` of them or they hold more than `limits.bytes` (a
// request larger than that on its own goes at once), and all of them when the
// document goes away. Letting go of a `Held` (its destructor) ends the
// engine's copy of the request.
template <class Held>
class UnansweredRequests {
public:
    explicit UnansweredRequests(UnansweredLimits limits)
        : limits_(limits) {}

    // Keeps `request`, which holds `bytes` (its body), until its document goes
    // away or it is the oldest of too many or too large ones.
    void keep(Held request, std::size_t bytes) {
        held_.push_back({std::move(request), bytes});
        held_bytes_ += bytes;
        while (held_.size() > limits_.requests || held_bytes_ > limits_.bytes) {
            held_bytes_ -= held_.front().bytes;
            held_.pop_front();
        }
    }

    // The document went away: another one replaced it, or its process ended.
    void document_gone() {
        held_.clear();
        held_bytes_ = 0;
    }

    std::size_t size() const { return held_.size(); }
    std::size_t bytes() const { return held_bytes_; }

private:
    struct Entry {
        Held request;
        std::size_t bytes;
    };

    UnansweredLimits limits_;
    std::deque<Entry> held_;
    std::size_t held_bytes_ = 0;
};

} // namespace palvenor
