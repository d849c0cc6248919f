#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

namespace palvenor::generate {

// Decodes a zlib stream (RFC 1950) holding DEFLATE data (RFC 1951): stored,
// fixed-Huffman and dynamic-Huffman blocks, with the Adler-32 check. Enough
// for the image data of a PNG file; the error text says what was wrong.
std::expected<std::vector<std::uint8_t>, std::string>
zlib_inflate(std::span<const std::uint8_t> in);

} // namespace palvenor::generate
