// SPDX-License-Identifier: MIT
// The host's own work for one bridge call, as a page's refused call costs it:
// the request rules (or the posted-text parser), the key test, the access
// test, dispatch and the answer.

#include "bridge/calls/request_rules.h"
#include "tests/support/bridge_host_fixture.h"

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

namespace {

using namespace palvenor;

// The request the bridge script sends for the click catcher's call.
HttpRequest open_url_request() {
    return HttpRequest{"POST",
                       "ipc://localhost/plugin%3Aopener%7Copen_url",
                       {{"Accept", "*/*"},
                        {"Content-Type", "application/json"},
                        {"Vantrel-Callback", "3141592653"},
                        {"Vantrel-Error", "2718281828"},
                        {"Vantrel-Invoke-Key", std::string(fixture_key)},
                        {"Origin", "https://palvenor.org"},
                        {"Referer", "https://palvenor.org/some/page"},
                        {"User-Agent", "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15"}},
                       to_bytes(R"({"url":"https://example.com/some/path?query=1"})")};
}

// True when `text` carries the access test's refusal: the benchmarks measure
// a refused call, as a page's click on an outside link costs the host.
bool is_refusal(std::string_view text) {
    return text.find("not allowed by ACL") != std::string_view::npos;
}

void request_rules(benchmark::State& state) {
    const HttpRequest request = open_url_request();
    for (auto _ : state) {
        benchmark::DoNotOptimize(bridge_call_from_request(request, fixture_labels));
    }
}
BENCHMARK(request_rules);

void scheme_call(benchmark::State& state) {
    BridgeHostFixture fixture;
    const HttpRequest request = open_url_request();
    std::string first_answer;
    fixture.host.handle_scheme_request(request, fixture_labels, [&](const HttpResponse& response) {
        first_answer.assign(response.body.begin(), response.body.end());
    });
    if (!is_refusal(first_answer)) {
        state.SkipWithError("the call was not refused by the access test");
        return;
    }
    for (auto _ : state) {
        fixture.host.handle_scheme_request(request, fixture_labels, [](HttpResponse response) {
            benchmark::DoNotOptimize(response);
        });
    }
}
BENCHMARK(scheme_call);

void posted_call(benchmark::State& state) {
    BridgeHostFixture fixture;
    const Url origin = *Url::parse("https://palvenor.org/some/page");
    const std::string text =
        R"({"cmd":"plugin:opener|open_url","callback":3141592653,"error":2718281828,)"
        R"("options":{"customProtocolIpcBlocked":true},"payload":{"url":"https://example.com/some/path?query=1"},)"
        R"("__VANTREL_INVOKE_KEY__":")" +
        std::string(fixture_key) + "\"}";
    std::string first_script;
    fixture.host.handle_posted_message(text, origin, fixture_labels, [&](std::string script) {
        first_script = std::move(script);
    });
    if (!is_refusal(first_script)) {
        state.SkipWithError("the call was not refused by the access test");
        return;
    }
    for (auto _ : state) {
        fixture.host.handle_posted_message(text, origin, fixture_labels, [](std::string script) {
            benchmark::DoNotOptimize(script);
        });
    }
}
BENCHMARK(posted_call);

} // namespace
