// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <deque>
#include <utility>

namespace palvenor {

// The custom-scheme requests of one web view that are left unanswered on
// purpose (the bridge drops a call with a wrong key). The engine keeps an
// unfinished request, body and all, for as long as its document lives, so a
// page could grow the host without limit with such calls. The view keeps
// them here instead and lets them go: the oldest once there are `capacity`
// of them, and all of them when the document goes away. Letting go of a
// `Held` (its destructor) ends the engine's copy of the request.
template <class Held>
class UnansweredRequests {
public:
    explicit UnansweredRequests(std::size_t capacity)
        : capacity_(capacity) {}

    // Keeps `request` until its document goes away or it is the oldest of too many.
    void keep(Held request) {
        if (held_.size() >= capacity_) {
            held_.pop_front();
        }
        held_.push_back(std::move(request));
    }

    // The document went away: another one replaced it, or its process ended.
    void document_gone() { held_.clear(); }

    std::size_t size() const { return held_.size(); }

private:
    std::size_t capacity_;
    std::deque<Held> held_;
};

} // namespace palvenor
