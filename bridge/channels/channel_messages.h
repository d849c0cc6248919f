// SPDX-License-Identifier: MIT
#pragma once

#include "bridge/calls/call.h"
#include "bridge/channels/channels.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

namespace palvenor {

// Values travel inline only while small; anything larger goes through the
// channel store and one fetch call by the page.
inline constexpr std::size_t inline_bytes_limit = 1024;
inline constexpr std::size_t inline_json_limit = 8192;

// The script that hands value number `index` of the channel (a page callback
// id) to the page as {message, index}: inline raw bytes as an ArrayBuffer,
// inline JSON as its text, or, when larger, stored in `store` and fetched by
// the page with the channel-fetch command.
std::string channel_value_script(std::uint32_t channel, std::uint32_t index, const Payload& value,
                                 ChannelStore& store);

// The script that tells the page the channel has ended: {end: true, index}.
std::string channel_end_script(std::uint32_t channel, std::uint32_t index);

// A sequence of values sent to one page callback, numbered from 0.
class Channel {
public:
    Channel(std::uint32_t id, ChannelStore& store,
            std::function<void(std::string script)> evaluate);

    void send(const Payload& value);
    void close();

private:
    std::uint32_t id_;
    ChannelStore* store_;
    std::function<void(std::string)> evaluate_;
    std::atomic<std::uint32_t> next_index_{0};
};

} // namespace palvenor
