// SPDX-License-Identifier: MIT
// Feeds the JSON text writer values of any shape, texts of any bytes
// included, and the script writer the texts it makes. What the writer gives
// must read back as the same value; a value it refuses must hold a text that
// is not UTF-8; a quoted text always reads back as a text, the same one when
// it was UTF-8; and JSON.parse('…') must carry the JSON text unchanged
// through the quoting of the script's literal.

#include "bridge/calls/replies.h"
#include "bridge/json/json_text.h"
#include "bridge/page_scripts.h"
#include "fuzz/fuzz_checks.h"
#include "fuzz/fuzzed_json.h"

#include <algorithm>
#include <cmath>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>

namespace {

using namespace palvenor;
using fuzzing::check;
using fuzzing::fuzzed_json;
using fuzzing::is_utf8;

// Whether every text of the value, member names included, is UTF-8.
bool only_utf8(const nlohmann::json& value) {
    if (value.is_string()) {
        return is_utf8(value.get_ref<const std::string&>());
    }
    if (value.is_object()) {
        return std::ranges::all_of(value.items(), [](const auto& member) {
            return is_utf8(member.key()) && only_utf8(member.value());
        });
    }
    if (value.is_array()) {
        return std::ranges::all_of(value, only_utf8);
    }
    return true;
}

// The same value, numbers compared by what they read back as: a float that is
// a whole number may come back as an integer, and NaN and the infinities as null.
bool same_value(const nlohmann::json& written, const nlohmann::json& read) {
    if (written.is_number_float()) {
        const double value = written.get<double>();
        if (!std::isfinite(value)) {
            return read.is_null();
        }
        return read.is_number() && read.get<double>() == value;
    }
    if (written.is_array()) {
        if (!read.is_array() || read.size() != written.size()) {
            return false;
        }
        for (std::size_t i = 0; i < written.size(); ++i) {
            if (!same_value(written[i], read[i])) {
                return false;
            }
        }
        return true;
    }
    if (written.is_object()) {
        if (!read.is_object() || read.size() != written.size()) {
            return false;
        }
        for (const auto& [name, value] : written.items()) {
            if (!read.contains(name) || !same_value(value, read[name])) {
                return false;
            }
        }
        return true;
    }
    return written == read;
}

// The text a JavaScript single-quoted literal stands for, when the literal
// holds only the escapes "\\" and "\'" and no line break; absent otherwise.
std::optional<std::string> single_quoted_literal(std::string_view expression) {
    constexpr std::string_view open = "JSON.parse('";
    constexpr std::string_view close = "')";
    if (!expression.starts_with(open) || !expression.ends_with(close) ||
        expression.size() < open.size() + close.size()) {
        return std::nullopt;
    }
    const std::string_view literal =
        expression.substr(open.size(), expression.size() - open.size() - close.size());
    std::string text;
    for (std::size_t i = 0; i < literal.size(); ++i) {
        const char c = literal[i];
        if (c == '\n' || c == '\r' || c == '\'') {
            return std::nullopt;
        }
        if (c == '\\') {
            if (++i == literal.size() || (literal[i] != '\\' && literal[i] != '\'')) {
                return std::nullopt;
            }
        }
        text += literal[i];
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider data(bytes, size);
    if (data.ConsumeBool()) {
        const nlohmann::json value = fuzzed_json(data);
        const auto text = json_text(value);
        check(text.has_value() == only_utf8(value));
        if (text) {
            check(same_value(value, nlohmann::json::parse(*text)));
            check(single_quoted_literal(json_parse_expression(*text)) == *text);
            const std::string expression = script_value(*text);
            check(expression == *text || single_quoted_literal(expression) == *text);
        }
        return 0;
    }
    const std::string raw = data.ConsumeRemainingBytesAsString();
    const std::string quoted = json_string_text(raw);
    const auto read = nlohmann::json::parse(quoted);
    check(read.is_string());
    check(!is_utf8(raw) || read.get<std::string>() == raw);
    check(single_quoted_literal(json_parse_text(raw)) == quoted);
    return 0;
}
