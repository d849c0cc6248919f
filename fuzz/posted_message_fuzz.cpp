// SPDX-License-Identifier: MIT
// Feeds the message port's parser, and the host behind it, posted texts of
// any shape. Each text must give at most one script to evaluate.

#include "bridge/calls/posted_message.h"
#include "fuzz/fuzzed_json.h"
#include "tests/support/bridge_host_fixture.h"

#include <array>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>

namespace {

using namespace palvenor;
using fuzzing::fuzzed_json;

const Url remote_frame = *Url::parse("https://palvenor.test/");
const Url local_frame = *Url::parse("vantrel://localhost/index.html");

// A call message whose members are usually of the right type, so that the
// host's later steps (key, access test, dispatch, answer) get fuzzed too.
std::string fuzzed_message(FuzzedDataProvider& data) {
    static constexpr std::array<std::string_view, 6> commands = {
        "plugin:opener|open_url",
        "plugin:__VANTREL_CHANNEL__|fetch",
        "nothing",
        "plugin:webview|print",
        "plugin:missing|x",
        "plugin:path|",
    };
    nlohmann::json message = nlohmann::json::object();
    const auto member = [&](std::string_view name, auto likely) {
        switch (data.ConsumeIntegralInRange<int>(0, 7)) {
        case 0:
            return; // absent
        case 1:
            message[std::string(name)] = fuzzed_json(data);
            return;
        default:
            message[std::string(name)] = likely();
            return;
        }
    };
    member("cmd", [&] {
        return data.ConsumeBool()
                   ? nlohmann::json(commands[data.ConsumeIntegralInRange<std::size_t>(0, 5)])
                   : nlohmann::json(data.ConsumeRandomLengthString(40));
    });
    member("callback", [&] { return nlohmann::json(data.ConsumeIntegral<std::uint32_t>()); });
    member("error", [&] { return nlohmann::json(data.ConsumeIntegral<std::uint32_t>()); });
    member("payload", [&] { return fuzzed_json(data); });
    member("__VANTREL_INVOKE_KEY__", [&] { return nlohmann::json(fixture_key); });
    member("options", [&] {
        nlohmann::json options = nlohmann::json::object();
        if (data.ConsumeBool()) {
            options["customProtocolIpcBlocked"] = data.ConsumeBool();
        }
        if (data.ConsumeBool()) {
            options["headers"] = {{"Vantrel-Channel-Id", data.ConsumeRandomLengthString(12)}};
        }
        return options;
    });
    return message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    static BridgeHostFixture fixture;
    if (size == 0) {
        return 0;
    }
    // The first byte picks the posting page and whether the rest is the text
    // itself or the makings of a call message.
    const Url& frame = bytes[0] % 2 == 0 ? remote_frame : local_frame;
    FuzzedDataProvider data(bytes + 1, size - 1);
    const std::string text =
        bytes[0] % 4 >= 2 ? fuzzed_message(data) : data.ConsumeRemainingBytesAsString();

    (void)bridge_call_from_posted_text(text, frame, fixture_labels);

    int scripts = 0;
    fixture.host.handle_posted_message(text, frame, fixture_labels,
                                       [&scripts](const std::string&) { ++scripts; });
    if (scripts > 1) {
        std::abort();
    }
    return 0;
}
