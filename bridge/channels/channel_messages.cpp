// SPDX-License-Identifier: MIT
#include "bridge/channels/channel_messages.h"

#include "base/shell_names.h"
#include "bridge/calls/replies.h"
#include "bridge/json/json_text.h"
#include "bridge/page_scripts.h"

namespace palvenor {

namespace {

// Turns channel values into scripts that call a page callback with the value and its index. Small
// values are written into the script itself; the rest are put in the ChannelStore, and the script
// fetches them by id first. Channel draws the index for send and close from one counter and hands
// each script to its evaluate callback.
std::string message_object(std::string_view message, std::uint32_t index) {
    return "{message: " + std::string(message) + ", index: " + std::to_string(index) + "}";
}

} // namespace

std::string channel_value_script(std::uint32_t channel, std::uint32_t index, const Payload& value,
                                 ChannelStore& store) {
    if (const auto* bytes = std::get_if<Bytes>(&value);
        bytes && bytes->size() < inline_bytes_limit) {
        // The bytes become a list of numbers: 1, 2, 255 gives "new Uint8Array([1,2,255]).buffer".
        // The limit is exclusive, so 1023 bytes go inline and 1024 are stored.
        const std::string array = nlohmann::json(*bytes).dump();
        return run_callback_script(channel,
                                   message_object("new Uint8Array(" + array + ").buffer", index));
    }
    if (const auto* json = std::get_if<nlohmann::json>(&value)) {
        // A value that json_text can't write is not dropped here; it falls through to the store
        // like an oversized one.
        if (const auto text = json_text(*json); text && text->size() < inline_json_limit) {
            return run_callback_script(channel, message_object(*text, index));
        }
    }
    // `stored` is the store's id for this one value, unrelated to `channel`. The index is already
    // fixed in the script, so a slow fetch can't change the value's number.
    const std::uint32_t stored = store.store(value);
    return "window." + std::string(shell_names::bridge_object_global) + ".invoke(" +
           json_parse_text(channel_fetch_command) + ", null, {headers: {'" +
           std::string(channel_id_header) + "': '" + std::to_string(stored) +
           "'}}).then((response) => " +
           run_callback_script(channel, message_object("response", index)) +
           ").catch(console.error)";
}

std::string channel_end_script(std::uint32_t channel, std::uint32_t index) {
    return run_callback_script(channel, "{end: true, index: " + std::to_string(index) + "}");
}

Channel::Channel(std::uint32_t id, ChannelStore& store,
                 std::function<void(std::string script)> evaluate)
    : id_(id)
    , store_(&store)
    , evaluate_(std::move(evaluate)) {}

void Channel::send(const Payload& value) {
    evaluate_(channel_value_script(id_, next_index_.fetch_add(1), value, *store_));
}

void Channel::close() {
    // The end message uses up an index too: after three sends (0, 1, 2) it carries 3.
    evaluate_(channel_end_script(id_, next_index_.fetch_add(1)));
}

} // namespace palvenor
