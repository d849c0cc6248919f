// SPDX-License-Identifier: MIT
// Feeds the leading-bytes sniffing and the embedded answers' content-type rule
// bytes of any kind: the answer must be that of a plain reference that walks
// the signature table byte by byte, and a content type of the table (or none).

#include "fuzz/fuzz_checks.h"
#include "shell/schemes/content_type.h"
#include "shell/schemes/embedded_content.h"

#include <algorithm>
#include <fuzzer/FuzzedDataProvider.h>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace palvenor;
using fuzzing::check;

bool is_whitespace(std::uint8_t byte) {
    return byte == '\t' || byte == '\n' || byte == '\f' || byte == '\r' || byte == ' ';
}

std::uint8_t upper(std::uint8_t byte) {
    return (byte >= 'a' && byte <= 'z') ? static_cast<std::uint8_t>(byte - 32) : byte;
}

// Whether `run` stands in `bytes` at `start` plus its offset.
bool run_at(const std::vector<std::uint8_t>& bytes, std::size_t start, const ByteRun& run) {
    for (std::size_t i = 0; i < run.bytes.size(); ++i) {
        const std::size_t at = start + run.offset + i;
        if (at >= bytes.size() || bytes[at] != static_cast<std::uint8_t>(run.bytes[i])) {
            return false;
        }
    }
    return true;
}

bool reference_matches(const std::vector<std::uint8_t>& bytes, const Signature& signature) {
    std::size_t start = 0;
    if (signature.match != SignatureMatch::exact) {
        while (start < bytes.size() && is_whitespace(bytes[start])) {
            ++start;
        }
    }
    if (signature.match == SignatureMatch::markup_tag) {
        const std::string_view tag = signature.first.bytes;
        for (std::size_t i = 0; i < tag.size(); ++i) {
            if (start + i >= bytes.size() ||
                upper(bytes[start + i]) != static_cast<std::uint8_t>(tag[i])) {
                return false;
            }
        }
        const std::size_t end = start + tag.size();
        return end < bytes.size() && (bytes[end] == ' ' || bytes[end] == '>');
    }
    return run_at(bytes, start, signature.first) &&
           (signature.second.bytes.empty() || run_at(bytes, start, signature.second));
}

std::optional<std::string_view> reference_sniff(const std::vector<std::uint8_t>& bytes) {
    for (const Signature& signature : signature_table()) {
        if (reference_matches(bytes, signature)) {
            return signature.content_type;
        }
    }
    return std::nullopt;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* input, std::size_t size) {
    FuzzedDataProvider data(input, size);
    const std::string path = data.ConsumeRandomLengthString(32);
    const std::vector<std::uint8_t> bytes = data.ConsumeRemainingBytes<std::uint8_t>();

    const auto sniffed = content_type_by_signature(bytes);
    check(sniffed == reference_sniff(bytes));

    // An embedded answer is labelled by its bytes, unless they say only
    // "text/plain" or nothing or the path names an SVG file; then by the extension.
    const std::string_view labelled = embedded_content_type(bytes, path);
    const bool by_bytes = !path.ends_with(".svg") && sniffed && *sniffed != "text/plain";
    check(labelled == (by_bytes ? *sniffed : content_type_by_extension(path)));
    return 0;
}
