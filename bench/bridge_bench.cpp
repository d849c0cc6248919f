// The host's own work for one bridge call, as a page's refused call costs it:
// the request rules (or the posted-text parser), the key test, the access
// test, dispatch and the answer.

#include "bridge/bridge_host.h"
#include "bridge/builtin_groups.h"
#include "bridge/request_rules.h"
#include "context/access_list.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

namespace {

using namespace palvenor;

constexpr std::string_view key = "0123456789abcdefghij";

struct Fixture {
    Fixture() {
        for (auto& group : builtin_command_groups()) {
            const std::string name(group->name());
            extensions[name] = std::move(group);
        }
        extensions["__VANTREL_CHANNEL__"] = make_channel_extension(channels);
    }

    AccessList access = compiled_access_list();
    ChannelStore channels;
    std::map<std::string, std::unique_ptr<Extension>, std::less<>> extensions;
    BridgeHost host{std::string(key), access, [this](std::string_view name) -> Extension* {
                        const auto found = extensions.find(name);
                        return found == extensions.end() ? nullptr : found->second.get();
                    }};
};

// The request the bridge script sends for the click catcher's call.
HttpRequest open_url_request() {
    return HttpRequest{"POST",
                       "ipc://localhost/plugin%3Aopener%7Copen_url",
                       {{"Accept", "*/*"},
                        {"Content-Type", "application/json"},
                        {"Vantrel-Callback", "3141592653"},
                        {"Vantrel-Error", "2718281828"},
                        {"Vantrel-Invoke-Key", std::string(key)},
                        {"Origin", "https://palvenor.org"},
                        {"Referer", "https://palvenor.org/some/page"},
                        {"User-Agent", "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15"}},
                       to_bytes(R"({"url":"https://example.com/some/path?query=1"})")};
}

const WebViewLabels main_labels{"main", "main"};

void request_rules(benchmark::State& state) {
    const HttpRequest request = open_url_request();
    for (auto _ : state) {
        benchmark::DoNotOptimize(bridge_call_from_request(request, main_labels));
    }
}
BENCHMARK(request_rules);

void scheme_call(benchmark::State& state) {
    Fixture fixture;
    const HttpRequest request = open_url_request();
    for (auto _ : state) {
        fixture.host.handle_scheme_request(request, main_labels, [](HttpResponse response) {
            benchmark::DoNotOptimize(response);
        });
    }
}
BENCHMARK(scheme_call);

void posted_call(benchmark::State& state) {
    Fixture fixture;
    const Url origin = *Url::parse("https://palvenor.org/some/page");
    const std::string text =
        R"({"cmd":"plugin:opener|open_url","callback":3141592653,"error":2718281828,)"
        R"("options":{"customProtocolIpcBlocked":true},"payload":{"url":"https://example.com/some/path?query=1"},)"
        R"("__VANTREL_INVOKE_KEY__":")" +
        std::string(key) + "\"}";
    for (auto _ : state) {
        fixture.host.handle_posted_message(text, origin, main_labels, [](std::string script) {
            benchmark::DoNotOptimize(script);
        });
    }
}
BENCHMARK(posted_call);

} // namespace
