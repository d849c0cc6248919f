// SPDX-License-Identifier: MIT
#include "bridge/json/json_reader.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <optional>
#include <stdlib.h>
#include <vector>

namespace palvenor {

namespace {

using nlohmann::json;

// Input quoted in a fault description beyond this is left out.
constexpr std::size_t excerpt_bytes = 40;

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// The length of the well-formed UTF-8 sequence (RFC 3629) at the start of
// `text`, or 0 when it is not one.
std::size_t utf8_sequence_length(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const auto lead = byte(0);
    std::size_t length = 0;
    unsigned char second_low = 0x80;
    unsigned char second_high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        second_low = lead == 0xE0 ? 0xA0 : 0x80;
        second_high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        second_low = lead == 0xF0 ? 0x90 : 0x80;
        second_high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (text.size() < length || byte(1) < second_low || byte(1) > second_high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) {
            return 0;
        }
    }
    return length;
}

void append_utf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// At most `excerpt_bytes` of `text`, printable ASCII as it is and every other
// byte as \xHH, so that the excerpt is plain text whatever the input.
std::string excerpt(std::string_view text) {
    std::string shown;
    for (const char c : text.substr(0, excerpt_bytes)) {
        if (c >= ' ' && c <= '~') {
            shown += c;
        } else {
            std::array<char, 5> hex{};
            std::snprintf(hex.data(), hex.size(), "\\x%02X", static_cast<unsigned char>(c));
            shown += hex.data();
        }
    }
    if (text.size() > excerpt_bytes) {
        shown += "…";
    }
    return shown;
}

// The number that `text` (a JSON number) writes, whatever the process's
// locale; nullopt when it is too large for a double.
std::optional<double> read_double(const std::string& text) {
    static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", nullptr);
    errno = 0;
    const double value = strtod_l(text.c_str(), nullptr, c_locale);
    if (errno == ERANGE && std::isinf(value)) {
        return std::nullopt;
    }
    return value;
}

// A strict reader of one JSON text (RFC 8259) into a value. It keeps its own
// stack of open arrays and objects, so nesting costs no native stack, and it
// writes each string once into a buffer of the right size.
class Reader {
public:
    explicit Reader(std::string_view text)
        : text_(text) {}

    std::expected<json, std::string> read() {
        constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
        if (text_.starts_with(byte_order_mark)) {
            at_ = byte_order_mark.size();
        }
        json root;
        std::vector<json*> open;
        json* target = &root;
        for (;;) {
            if (!read_value(*target)) {
                return std::unexpected(std::move(fault_));
            }
            if (target->is_structured() && !closes_at_once(*target)) {
                open.push_back(target);
                target = next_slot(*target);
                if (target == nullptr) {
                    return std::unexpected(std::move(fault_));
                }
                continue;
            }
            // The value is whole: close what it ends, then go on to the next slot.
            target = nullptr;
            while (target == nullptr) {
                skip_space();
                if (open.empty()) {
                    if (at_ < text_.size()) {
                        fail_at_next("unexpected content after the value");
                        return std::unexpected(std::move(fault_));
                    }
                    return root;
                }
                json& container = *open.back();
                const char closer = container.is_array() ? ']' : '}';
                if (take(',')) {
                    target = next_slot(container);
                    if (target == nullptr) {
                        return std::unexpected(std::move(fault_));
                    }
                } else if (take(closer)) {
                    open.pop_back();
                } else {
                    fail_at_next(container.is_array() ? "expected ',' or ']'"
                                                      : "expected ',' or '}'");
                    return std::unexpected(std::move(fault_));
                }
            }
        }
    }

private:
    void skip_space() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' ||
                                      text_[at_] == '\n' || text_[at_] == '\r')) {
            ++at_;
        }
    }

    bool take(char c) {
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }

    // Records a fault at the byte at the reading position (or the end of the
    // input), quoting the token it is in up to that byte.
    bool fail(std::string_view what) {
        fault_ = "parse error at byte " + std::to_string(at_ + 1) + ": " + std::string(what);
        const auto end = std::min(text_.size(), at_ + 1);
        if (end > token_start_) {
            fault_ +=
                "; last read: '" + excerpt(text_.substr(token_start_, end - token_start_)) + "'";
        }
        return false;
    }

    // A fault at the next byte that is not white space.
    bool fail_at_next(std::string_view what) {
        skip_space();
        token_start_ = at_;
        return fail(what);
    }

    // An empty array or object ends where it begins.
    bool closes_at_once(const json& container) {
        skip_space();
        return take(container.is_array() ? ']' : '}');
    }

    // The place of the next element of `container`: a new last element, or
    // the member named next (in an object the last of equal names wins).
    json* next_slot(json& container) {
        if (container.is_array()) {
            container.push_back(nullptr);
            return &container.back();
        }
        skip_space();
        token_start_ = at_;
        if (at_ >= text_.size() || text_[at_] != '"') {
            fail("expected a string as member name");
            return nullptr;
        }
        auto name = read_string();
        if (!name) {
            return nullptr;
        }
        skip_space();
        if (!take(':')) {
            fail_at_next("expected ':'");
            return nullptr;
        }
        return &container[std::move(*name)];
    }

    // Reads a scalar into `target`, or makes it the empty array or object
    // that the text opens.
    bool read_value(json& target) {
        skip_space();
        token_start_ = at_;
        if (at_ >= text_.size()) {
            return fail("unexpected end of input");
        }
        switch (text_[at_]) {
        case '[':
            ++at_;
            target = json::array();
            return true;
        case '{':
            ++at_;
            target = json::object();
            return true;
        case '"': {
            auto text = read_string();
            if (!text) {
                return false;
            }
            target = std::move(*text);
            return true;
        }
        case 't':
            return read_literal("true", true, target);
        case 'f':
            return read_literal("false", false, target);
        case 'n':
            return read_literal("null", nullptr, target);
        default:
            if (text_[at_] == '-' || is_digit(text_[at_])) {
                return read_number(target);
            }
            return fail("unexpected character");
        }
    }

    template <class Value>
    bool read_literal(std::string_view literal, Value value, json& target) {
        if (!text_.substr(at_).starts_with(literal)) {
            while (at_ < text_.size() && at_ - token_start_ < literal.size() &&
                   text_[at_] == literal[at_ - token_start_]) {
                ++at_;
            }
            return fail("invalid literal");
        }
        at_ += literal.size();
        target = value;
        return true;
    }

    bool read_digits() {
        const auto start = at_;
        while (at_ < text_.size() && is_digit(text_[at_])) {
            ++at_;
        }
        return at_ > start;
    }

    bool read_number(json& target) {
        const auto start = at_;
        const bool negative = take('-');
        if (!take('0') && !read_digits()) {
            return fail("invalid number: a digit must follow '-'");
        }
        bool integer = true;
        if (take('.')) {
            integer = false;
            if (!read_digits()) {
                return fail("invalid number: a digit must follow '.'");
            }
        }
        if (take('e') || take('E')) {
            integer = false;
            if (!take('-')) {
                take('+');
            }
            if (!read_digits()) {
                return fail("invalid number: a digit must follow the exponent");
            }
        }
        const char* first = text_.data() + start;
        const char* last = text_.data() + at_;
        if (integer) {
            // Integers too large for 64 bits are read as floating point numbers.
            if (negative) {
                json::number_integer_t value = 0;
                if (std::from_chars(first, last, value).ec == std::errc()) {
                    target = value;
                    return true;
                }
            } else {
                json::number_unsigned_t value = 0;
                if (std::from_chars(first, last, value).ec == std::errc()) {
                    target = value;
                    return true;
                }
            }
        }
        // Too small a number reads as zero or nearly so, too large is a fault.
        const auto value = read_double(std::string(first, last));
        if (!value) {
            return fail("number overflow");
        }
        target = *value;
        return true;
    }

    // Reads the string that starts at the reading position; nullopt after a fault.
    std::optional<std::string> read_string() {
        ++at_; // the opening quote
        // Escapes only shorten the text, so its raw length is enough room.
        std::size_t end = at_;
        while (end < text_.size() && text_[end] != '"') {
            end += text_[end] == '\\' ? 2 : 1;
        }
        if (end >= text_.size()) {
            at_ = text_.size();
            fail("invalid string: missing closing quote");
            return std::nullopt;
        }
        std::string text;
        text.reserve(end - at_);
        while (text_[at_] != '"') {
            const auto c = static_cast<unsigned char>(text_[at_]);
            if (c == '\\') {
                if (!read_escape(text)) {
                    return std::nullopt;
                }
            } else if (c < 0x20) {
                fail("invalid string: a control character must be escaped");
                return std::nullopt;
            } else if (c < 0x80) {
                text += static_cast<char>(c);
                ++at_;
            } else {
                const auto length = utf8_sequence_length(text_.substr(at_));
                if (length == 0) {
                    fail("invalid string: ill-formed UTF-8 byte");
                    return std::nullopt;
                }
                text.append(text_.substr(at_, length));
                at_ += length;
            }
        }
        ++at_; // the closing quote
        return text;
    }

    // Four hex digits after "\u", as a number; nullopt when they are not.
    std::optional<char32_t> read_hex4() {
        if (text_.size() - at_ < 4) {
            return std::nullopt;
        }
        unsigned value = 0;
        const auto* first = text_.data() + at_;
        if (std::from_chars(first, first + 4, value, 16).ptr != first + 4 || first[0] == '+' ||
            first[0] == '-') {
            return std::nullopt;
        }
        at_ += 4;
        return static_cast<char32_t>(value);
    }

    bool read_escape(std::string& text) {
        ++at_; // the backslash
        const char kind = text_[at_++];
        switch (kind) {
        case '"':
        case '\\':
        case '/':
            text += kind;
            return true;
        case 'b':
            text += '\b';
            return true;
        case 'f':
            text += '\f';
            return true;
        case 'n':
            text += '\n';
            return true;
        case 'r':
            text += '\r';
            return true;
        case 't':
            text += '\t';
            return true;
        case 'u':
            break;
        default:
            return fail("invalid string: forbidden character after backslash");
        }
        const auto code = read_hex4();
        if (!code) {
            return fail("invalid string: '\\u' must be followed by 4 hex digits");
        }
        if (*code >= 0xDC00 && *code <= 0xDFFF) {
            return fail("invalid string: surrogate U+DC00..U+DFFF must follow U+D800..U+DBFF");
        }
        if (*code < 0xD800 || *code > 0xDBFF) {
            append_utf8(text, *code);
            return true;
        }
        if (!text_.substr(at_).starts_with("\\u")) {
            return fail("invalid string: surrogate U+D800..U+DBFF must be followed by "
                        "U+DC00..U+DFFF");
        }
        at_ += 2;
        const auto low = read_hex4();
        if (!low || *low < 0xDC00 || *low > 0xDFFF) {
            return fail("invalid string: surrogate U+D800..U+DBFF must be followed by "
                        "U+DC00..U+DFFF");
        }
        append_utf8(text, 0x10000 + ((*code - 0xD800) << 10) + (*low - 0xDC00));
        return true;
    }

    std::string_view text_;
    std::size_t at_ = 0;
    std::size_t token_start_ = 0;
    std::string fault_;
};

} // namespace

std::expected<json, std::string> read_json(std::string_view text) {
    return Reader(text).read();
}

std::expected<json, std::string> read_json(std::span<const std::uint8_t> bytes) {
    return read_json(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

} // namespace palvenor
