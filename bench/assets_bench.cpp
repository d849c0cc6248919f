// SPDX-License-Identifier: MIT
// The cost of serving the embedded placeholder page: one asset read (a whole
// Brotli decompression) and one answer of the embedded-content scheme (the
// read, the key fallbacks and the content type).

#include "context/asset_table.h"
#include "shell/schemes/embedded_content.h"

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

namespace {

using palvenor::shell_names::embedded_content_origin;

// A request URL on the embedded-content scheme.
std::string embedded_url(std::string_view path) {
    return std::string(embedded_content_origin) + std::string(path);
}

void asset_read(benchmark::State& state) {
    const palvenor::AssetTable table = palvenor::embedded_asset_table();
    for (auto _ : state) {
        auto page = table.read("/index.html");
        benchmark::DoNotOptimize(page);
    }
}
BENCHMARK(asset_read);

void scheme_answer(benchmark::State& state) {
    const palvenor::AssetTable table = palvenor::embedded_asset_table();
    const std::string url = embedded_url("/");
    for (auto _ : state) {
        auto response = palvenor::answer_embedded_content(table, url, embedded_content_origin);
        benchmark::DoNotOptimize(response);
    }
}
BENCHMARK(scheme_answer);

// Through all four reads: the path names no asset, so the placeholder page is the last fallback.
void scheme_answer_fallback(benchmark::State& state) {
    const palvenor::AssetTable table = palvenor::embedded_asset_table();
    const std::string url = embedded_url("/no/such/file.js");
    for (auto _ : state) {
        auto response = palvenor::answer_embedded_content(table, url, embedded_content_origin);
        benchmark::DoNotOptimize(response);
    }
}
BENCHMARK(scheme_answer_fallback);

} // namespace
