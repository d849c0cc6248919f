// SPDX-License-Identifier: MIT
#pragma once

#include "bridge/calls/call.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace palvenor {

// The command that pages use to fetch a stored channel value, and the header
// field that names the value.
inline constexpr std::string_view channel_extension_name = "__VANTREL_CHANNEL__";
inline constexpr std::string_view channel_fetch_command = "plugin:__VANTREL_CHANNEL__|fetch";
inline constexpr std::string_view channel_id_header = "Vantrel-Channel-Id";

// Large channel values waiting for a page to fetch them. One store serves
// every web view of the process (the application object owns it); ids come
// from one process-wide counter.
class ChannelStore {
public:
    // Stores `payload` under a new id and returns the id.
    std::uint32_t store(Payload payload);
    // Takes the payload stored under `id` out of the store; each id can be taken once.
    std::optional<Payload> take(std::uint32_t id);

private:
    std::mutex mutex_;
    std::unordered_map<std::uint32_t, Payload> entries_;
};

} // namespace palvenor
