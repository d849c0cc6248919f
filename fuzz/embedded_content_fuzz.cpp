// SPDX-License-Identifier: MIT
// Feeds the embedded-content scheme's answers request URLs of any shape,
// against a table whose keys the input chooses. Every answer must be the
// asset that a plain reading of the URL names (or its fallbacks), with its
// content type and origin field, and nothing but a table entry is ever served.

#include "fuzz/fuzz_checks.h"
#include "shell/schemes/embedded_content.h"
#include "tests/unit/stored_brotli.h"

#include <array>
#include <cctype>
#include <fuzzer/FuzzedDataProvider.h>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace palvenor;
using fuzzing::check;
using fuzzing::is_utf8;
using shell_names::embedded_content_origin;

constexpr std::string_view allow_origin = "https://palvenor.test";

// The bodies a key can hold: markup, an image, plain text, a script.
constexpr std::array<std::string_view, 4> bodies = {
    "<!doctype html><title>x</title>",
    "\x89PNG\r\n\x1A\n\0\0\0\rIHDR",
    "just some text",
    "export const x = 1;",
};

// The path the URL names, read plainly: up to "?" or "#", after the origin,
// one trailing "/" dropped, "%XX" decoded, one leading "/" dropped; absent
// when the decoded bytes are not UTF-8 (no key of the table then matches).
std::optional<std::string> plain_path(std::string_view url) {
    url = url.substr(0, url.find_first_of("?#"));
    std::string_view path =
        url.starts_with(embedded_content_origin) ? url.substr(embedded_content_origin.size()) : "";
    if (path.ends_with('/')) {
        path.remove_suffix(1);
    }
    std::string decoded;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const auto is_hex = [&](std::size_t at) {
            return at < path.size() && std::isxdigit(static_cast<unsigned char>(path[at]));
        };
        if (path[i] == '%' && is_hex(i + 1) && is_hex(i + 2)) {
            const std::string digits(path.substr(i + 1, 2));
            decoded.push_back(static_cast<char>(std::stoi(digits, nullptr, 16)));
            i += 2;
        } else {
            decoded.push_back(path[i]);
        }
    }
    if (!is_utf8(decoded)) {
        return std::nullopt;
    }
    if (decoded.starts_with('/')) {
        decoded.erase(0, 1);
    }
    return decoded.empty() ? "index.html" : decoded;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider data(bytes, size);

    // A name of printable ASCII that keys and the URL may share, so that the
    // fallbacks get found.
    const auto printable = [](std::string text) {
        for (char& c : text) {
            c = static_cast<char>(' ' + static_cast<unsigned char>(c) % 95);
        }
        return text;
    };
    const std::string name = printable(data.ConsumeRandomLengthString(16));

    // Up to four keys, each holding one of the bodies: the name with one of
    // the fallbacks' endings, or anything; and usually the placeholder page.
    static constexpr std::array<std::string_view, 3> endings = {"", ".html", "/index.html"};
    std::vector<std::string> keys;
    std::vector<std::size_t> body_of_key;
    if (data.ConsumeIntegralInRange<int>(0, 7) != 0) {
        keys.emplace_back("/index.html");
        body_of_key.push_back(0);
    }
    for (int i = data.ConsumeIntegralInRange<int>(0, 4); i > 0; --i) {
        const auto ending = data.ConsumeIntegralInRange<std::size_t>(0, endings.size());
        keys.push_back("/" + (ending < endings.size()
                                  ? name + std::string(endings[ending])
                                  : printable(data.ConsumeRandomLengthString(24))));
        body_of_key.push_back(data.ConsumeIntegralInRange<std::size_t>(0, bodies.size() - 1));
    }
    std::vector<std::vector<std::uint8_t>> streams;
    std::vector<StoredAsset> stored;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        streams.push_back(testing::stored_brotli(bodies[body_of_key[i]]));
    }
    for (std::size_t i = 0; i < keys.size(); ++i) {
        stored.push_back({keys[i], streams[i]});
    }
    const AssetTable table(stored);

    // The origin and the name, then anything (a query, more path); or only anything.
    std::string url = data.ConsumeBool() ? std::string(embedded_content_origin) + "/" + name : "";
    url += data.ConsumeRemainingBytesAsString();
    const HttpResponse answer = answer_embedded_content(table, url, allow_origin);

    check(find_header(answer.headers, "Access-Control-Allow-Origin") == allow_origin);
    const auto path = plain_path(url);
    // The first present of the path's key, its ".html" and "/index.html"
    // forms and the placeholder page; of equal keys the first counts.
    std::optional<std::size_t> served; // the index of the served key
    std::vector<std::string> candidates = {"/index.html"};
    if (path) {
        const std::string key = path->starts_with('/') ? *path : "/" + *path;
        candidates = {key, key + ".html", key + "/index.html", "/index.html"};
    }
    for (const auto& candidate : candidates) {
        for (std::size_t i = 0; i < keys.size() && !served; ++i) {
            if (keys[i] == candidate) {
                served = i;
            }
        }
        if (served) {
            break;
        }
    }
    if (!served) {
        check(answer.status == 500);
        return 0;
    }
    check(answer.status == 200);
    // Pages are served as UTF-8 text, so only a page of other bytes may differ.
    const std::string_view body = bodies[body_of_key[*served]];
    const std::string_view answered(reinterpret_cast<const char*>(answer.body.data()),
                                    answer.body.size());
    const bool valid = is_utf8(body);
    check(answered == body || (keys[*served].ends_with(".html") && !valid));
    if (path) {
        check(find_header(answer.headers, "Content-Type") ==
              embedded_content_type(answer.body, *path));
    }
    return 0;
}
