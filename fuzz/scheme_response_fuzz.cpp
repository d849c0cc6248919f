// SPDX-License-Identifier: MIT
// Feeds the custom-scheme response head answers with fields of any names and
// values. The head must be one that an HTTP reader takes apart into the same
// fields again (lower-case tokens, each once, no byte that could end a line),
// with the body's true length, and the answer's last valid Content-Type first.

#include "base/ascii.h"
#include "fuzz/fuzz_checks.h"
#include "shell/schemes/scheme_response.h"

#include <algorithm>
#include <array>
#include <fuzzer/FuzzedDataProvider.h>
#include <map>
#include <set>
#include <string>

namespace {

using namespace palvenor;
using fuzzing::check;

bool is_token(std::string_view name) {
    if (name.empty()) {
        return false;
    }
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7f ||
            std::string_view("\"(),/:;<=>?@[\\]{}").find(c) != std::string_view::npos) {
            return false;
        }
    }
    return true;
}

bool is_sendable(std::string_view value) {
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte != '\t' && (byte < 0x20 || byte > 0x7e)) {
            return false;
        }
    }
    return true;
}

// The head as the lines an HTTP reader gets, read back into fields.
Headers through_http_text(const Headers& fields) {
    std::string text;
    for (const auto& field : fields) {
        text += field.name + ": " + field.value + "\r\n";
    }
    Headers read;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find("\r\n", start);
        const std::string_view line(text.data() + start, end - start);
        const std::size_t colon = line.find(':');
        read.push_back({std::string(line.substr(0, colon)), std::string(line.substr(colon + 2))});
        start = end + 2;
    }
    return read;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider data(bytes, size);
    static constexpr std::array<std::string_view, 5> names = {
        "Content-Type", "content-length", "Access-Control-Allow-Origin", "X-A", "x-a"};
    HttpResponse response;
    response.status = data.ConsumeIntegralInRange<int>(100, 599);
    for (int i = data.ConsumeIntegralInRange<int>(0, 8); i > 0; --i) {
        std::string name = data.ConsumeBool()
                               ? std::string(names[data.ConsumeIntegralInRange<std::size_t>(0, 4)])
                               : data.ConsumeRandomLengthString(16);
        response.headers.push_back({std::move(name), data.ConsumeRandomLengthString(48)});
    }
    response.body = data.ConsumeRemainingBytes<std::uint8_t>();

    const SchemeResponseHead head = scheme_response_head(response);
    check(head.status == response.status && head.http_version == "HTTP/1.1");

    std::set<std::string> seen;
    for (const auto& field : head.headers) {
        check(is_token(field.name) && field.name == ascii_lower(field.name) &&
              is_sendable(field.value));
        check(seen.insert(field.name).second);
    }
    const Headers read = through_http_text(head.headers);
    check(std::ranges::equal(read, head.headers, [](const HeaderField& a, const HeaderField& b) {
        return a.name == b.name && a.value == b.value;
    }));

    // The last valid field of each name gives its value, and every such name
    // is in the head; Content-Length is the body's own.
    std::map<std::string, std::string> last_valid;
    for (const auto& field : response.headers) {
        if (is_token(field.name) && is_sendable(field.value)) {
            last_valid[ascii_lower(field.name)] = field.value;
        }
    }
    last_valid.erase("content-length");
    check(head.headers.size() == last_valid.size() + 1);
    for (const auto& [name, value] : last_valid) {
        const auto found = std::ranges::find(head.headers, name, &HeaderField::name);
        check(found != head.headers.end() && found->value == value);
    }
    const auto content_type = last_valid.find("content-type");
    std::size_t at = 0;
    if (content_type != last_valid.end()) {
        check(head.headers.at(0).name == "content-type");
        at = 1;
    }
    check(head.headers.at(at).name == "content-length" &&
          head.headers[at].value == std::to_string(response.body.size()));
    return 0;
}
