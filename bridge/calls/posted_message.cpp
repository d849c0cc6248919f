// SPDX-License-Identifier: MIT
#include "bridge/calls/posted_message.h"

#include "base/try.h"
#include "bridge/json/json_reader.h"
#include "bridge/json/json_text.h"

#include <limits>

namespace palvenor {

namespace {

using nlohmann::json;

// Turns a text posted by a page into a BridgeCall, or into a description of the first thing wrong
// with it. Small readers each fetch one member of the parsed object and check its type, so the
// main function is just their sequence. The page supplies the command, ids, headers, payload and
// key; the origin and the labels come from the host's arguments. The last functions turn a
// description into a console line and the script that prints it.
std::unexpected<std::string> missing(std::string_view member) {
    return std::unexpected("missing field `" + std::string(member) + "`");
}

std::unexpected<std::string> wrong_type(std::string_view member, std::string_view expected) {
    return std::unexpected("invalid type for `" + std::string(member) + "`: expected " +
                           std::string(expected));
}

std::expected<std::string, std::string> text_member(const json& message, std::string_view name) {
    const auto found = message.find(name);
    if (found == message.end()) {
        return missing(name);
    }
    if (!found->is_string()) {
        return wrong_type(name, "a string");
    }
    return found->get<std::string>();
}

std::expected<std::uint32_t, std::string> id_member(const json& message, std::string_view name) {
    const auto found = message.find(name);
    if (found == message.end()) {
        return missing(name);
    }
    // The reader keeps non-negative integers as unsigned; negatives and fractions fail here.
    if (!found->is_number_unsigned() ||
        found->get<std::uint64_t>() > std::numeric_limits<std::uint32_t>::max()) {
        return wrong_type(name, "an unsigned 32-bit integer");
    }
    // The range test above makes this cast lossless: 4294967295 is the largest id that gets here.
    return static_cast<std::uint32_t>(found->get<std::uint64_t>());
}

std::expected<Headers, std::string> option_headers(const json& message) {
    const auto options = message.find("options");
    // Absent and null options mean the same: no headers. A null "headers" inside the options is
    // refused below, as it is not an object.
    if (options == message.end() || options->is_null()) {
        return Headers{};
    }
    if (!options->is_object()) {
        return wrong_type("options", "an object");
    }
    // Only the type is checked; the value does not become part of the call.
    if (const auto blocked = options->find("customProtocolIpcBlocked");
        blocked != options->end() && !blocked->is_boolean()) {
        return wrong_type("options.customProtocolIpcBlocked", "a boolean");
    }
    const auto headers = options->find("headers");
    if (headers == options->end()) {
        return Headers{};
    }
    if (!headers->is_object()) {
        return wrong_type("options.headers", "an object of strings");
    }
    Headers fields;
    // One value that is not a string fails the whole message; the fields read so far are
    // discarded.
    for (const auto& [name, value] : headers->items()) {
        if (!value.is_string()) {
            return wrong_type("options.headers", "an object of strings");
        }
        fields.push_back({name, value.get<std::string>()});
    }
    return fields;
}

} // namespace

std::expected<BridgeCall, std::string> bridge_call_from_posted_text(std::string_view text,
                                                                    const Url& frame_url,
                                                                    const WebViewLabels& labels) {
    // Tested before parsing, so an oversized text costs no parse. A text of exactly
    // `max_body_bytes` is still read.
    if (text.size() > max_body_bytes) {
        return std::unexpected(too_large_message_fault());
    }
    PALVENOR_TRY(json message, read_json(text));
    if (!message.is_object()) {
        return std::unexpected("invalid type: expected a call message object");
    }

    BridgeCall call;
    // The order of these reads decides which fault is reported when several members are bad: "cmd"
    // first, the invoke key last.
    PALVENOR_TRY(call.command, text_member(message, "cmd"));
    PALVENOR_TRY(call.callback, id_member(message, "callback"));
    PALVENOR_TRY(call.error, id_member(message, "error"));
    PALVENOR_TRY(call.headers, option_headers(message));
    const auto payload = message.find("payload");
    // Only absence is a fault. A payload of null is found like any other value and passed on.
    if (payload == message.end()) {
        return missing("payload");
    }
    // Moving empties this one member of `message`, which is local; the key read next is a separate
    // member and is unaffected.
    call.payload = std::move(*payload);
    PALVENOR_TRY(call.key, text_member(message, "__VANTREL_INVOKE_KEY__"));

    // Taken from the arguments, so members of the message cannot set the call's origin or labels.
    call.origin = frame_url;
    call.web_view_label = labels.web_view;
    call.window_label = labels.window;
    return call;
}

std::string too_large_message_fault() {
    return "call message larger than the limit of " + std::to_string(max_body_bytes) + " bytes";
}

std::string posted_text_error_line(std::string_view description) {
    return "JSON error: " + std::string(description);
}

std::string posted_text_error_script(std::string_view description) {
    // The line goes in as a JSON string, which supplies the quotes around the argument of
    // console.error.
    return "console.error(" + json_string_text(posted_text_error_line(description)) + ")";
}

} // namespace palvenor
