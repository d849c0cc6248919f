// SPDX-License-Identifier: MIT
#include "context/generate/source_writer.h"

#include <array>
#include <cstddef>

namespace palvenor::generate {

std::string byte_array_definition(std::string_view name, std::span<const std::uint8_t> bytes) {
    constexpr std::string_view digits = "0123456789abcdef";
    constexpr std::size_t per_line = 16;
    std::string out = "constexpr std::uint8_t ";
    out += name;
    out += "[] = {";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // A new line starts before bytes 0, 16, 32 and so on.
        out += i % per_line == 0 ? "\n    " : " ";
        out += "0x";
        // The high half comes first, so 0xA3 is written as 0xa3; the shift stays within the 16
        // digits.
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 0x0F];
        out += ',';
    }
    out += "\n};\n";
    return out;
}

std::string string_literal(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        // Plain char may be signed; without the conversion, bytes from 0x80 up could be negative
        // and yield wrong octal digits.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\') {
            out += c;
            continue;
        }
        // Two, three and three bits make the digits: a newline (0x0A) becomes \012 and 0xFF
        // becomes \377.
        const std::array<char, 4> escape{'\\', static_cast<char>('0' + (byte >> 6)),
                                         static_cast<char>('0' + ((byte >> 3) & 7)),
                                         static_cast<char>('0' + (byte & 7))};
        out.append(escape.begin(), escape.end());
    }
    out += '"';
    return out;
}

} // namespace palvenor::generate
