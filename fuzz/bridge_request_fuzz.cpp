// SPDX-License-Identifier: MIT
// Feeds the "ipc" scheme's request rules, and the host behind them, requests
// of any method, header fields, body and URL. Every request must end with at
// most one answer (exactly one unless the key test drops it), and every
// answer must carry the CORS fields.

#include "bridge/calls/request_rules.h"
#include "tests/support/bridge_host_fixture.h"

#include <array>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>
#include <memory>
#include <string>

namespace {

using namespace palvenor;

// The host, with some values in the channel store for the fetch command to find.
std::unique_ptr<BridgeHostFixture> fixture_with_channels() {
    auto fixture = std::make_unique<BridgeHostFixture>();
    for (int i = 0; i < 8; ++i) {
        fixture->channels.store(nlohmann::json(i));
    }
    return fixture;
}

std::string header_name(FuzzedDataProvider& data) {
    static constexpr std::array<std::string_view, 8> names = {
        "Content-Type",  "Vantrel-Invoke-Key", "Origin",       "Vantrel-Callback",
        "Vantrel-Error", "Vantrel-Channel-Id", "content-type", "ORIGIN",
    };
    if (data.ConsumeBool()) {
        return std::string(names[data.ConsumeIntegralInRange<std::size_t>(0, names.size() - 1)]);
    }
    return data.ConsumeRandomLengthString(32);
}

std::string header_value(FuzzedDataProvider& data, std::string_view name) {
    if (name == "Vantrel-Invoke-Key" && data.ConsumeBool()) {
        return std::string(fixture_key);
    }
    return data.ConsumeRandomLengthString(64);
}

bool has_cors_fields(const HttpResponse& response) {
    return find_header(response.headers, "Access-Control-Allow-Origin") == "*" &&
           find_header(response.headers, "Access-Control-Expose-Headers") == "Vantrel-Response";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    static const auto fixture = fixture_with_channels();

    FuzzedDataProvider data(bytes, size);
    static constexpr std::array<std::string_view, 4> methods = {"POST", "OPTIONS", "GET", "PUT"};
    HttpRequest request;
    request.method = data.ConsumeBool()
                         ? std::string(methods[data.ConsumeIntegralInRange<std::size_t>(0, 3)])
                         : data.ConsumeRandomLengthString(8);
    request.url = data.ConsumeBool() ? "ipc://localhost/" + data.ConsumeRandomLengthString(64)
                                     : data.ConsumeRandomLengthString(64);
    const std::size_t fields = data.ConsumeIntegralInRange<std::size_t>(0, 10);
    for (std::size_t i = 0; i < fields; ++i) {
        std::string name = header_name(data);
        std::string value = header_value(data, name);
        request.headers.push_back({std::move(name), std::move(value)});
    }
    std::optional<WebViewLabels> owner;
    if (data.ConsumeIntegralInRange<int>(0, 15) != 0) {
        owner = fixture_labels;
    }
    const std::string body = data.ConsumeRemainingBytesAsString();
    request.body = to_bytes(body);

    (void)bridge_call_from_request(request, owner);

    int answers = 0;
    fixture->host.handle_scheme_request(request, owner, [&answers](const HttpResponse& response) {
        ++answers;
        if (!has_cors_fields(response)) {
            std::abort();
        }
    });
    if (answers > 1) {
        std::abort();
    }
    return 0;
}
