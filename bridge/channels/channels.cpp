// SPDX-License-Identifier: MIT
#include "bridge/channels/channels.h"

#include <atomic>

namespace palvenor {

namespace {

// Process-wide, so ids stay distinct across stores and web views.
std::atomic<std::uint32_t> next_channel_id{1};

} // namespace

std::uint32_t ChannelStore::store(Payload payload) {
    const std::uint32_t id = next_channel_id.fetch_add(1, std::memory_order_relaxed);
    std::scoped_lock lock(mutex_);
    entries_.insert_or_assign(id, std::move(payload));
    return id;
}

std::optional<Payload> ChannelStore::take(std::uint32_t id) {
    std::scoped_lock lock(mutex_);
    const auto found = entries_.find(id);
    if (found == entries_.end()) {
        return std::nullopt;
    }
    Payload payload = std::move(found->second);
    entries_.erase(found);
    return payload;
}

} // namespace palvenor
