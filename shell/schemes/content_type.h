// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace palvenor {

// A run of bytes expected at a fixed offset from the start of a file.
struct ByteRun {
    std::size_t offset = 0;
    std::string_view bytes; // empty: no run
};

enum class SignatureMatch {
    // Every run equals the file's bytes at its offset.
    exact,
    // Markup: leading whitespace (tab, line feed, form feed, carriage return,
    // space) is skipped, then the first run must follow, ASCII letters
    // compared without case, then a tag-terminating byte (space or ">").
    markup_tag,
    // Leading whitespace is skipped, then the first run must follow exactly.
    after_whitespace,
};

// One entry of the leading-bytes signature table.
struct Signature {
    std::string_view content_type;
    SignatureMatch match = SignatureMatch::exact;
    ByteRun first;
    ByteRun second;
};

// The signature table, in the order it is tried; the first match wins, so
// narrower signatures (an OpenDocument file) come before wider ones (any ZIP).
//
// Where the signatures come from: the markup, XML, PDF, PostScript and
// byte-order-mark rows follow the patterns of the WHATWG MIME Sniffing
// standard ("identifying a resource with an unknown MIME type"); every other
// row is the magic number that its format's own published description
// fixes at the start of a file (PNG, GIF, JPEG/JFIF, RIFF, ISO base media
// "ftyp" boxes, EBML, Ogg, FLAC, ZIP local headers with the OpenDocument and
// EPUB "mimetype" entry, gzip RFC 1952, the ELF, PE, Mach-O and WebAssembly
// headers, the sfnt/WOFF font headers, the OLE2 compound file header, ...).
std::span<const Signature> signature_table();

// The content type of the first signature that matches the leading bytes, or
// absent. A byte-order mark alone gives "text/plain".
std::optional<std::string_view> content_type_by_signature(std::span<const std::uint8_t> bytes);

// The content type for the text after the last "." of `path` (all of `path`
// when it has no "."), matched exactly and case-sensitively; "text/html" for
// anything the table does not list.
std::string_view content_type_by_extension(std::string_view path);

} // namespace palvenor
