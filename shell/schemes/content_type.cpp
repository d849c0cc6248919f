// SPDX-License-Identifier: MIT
#include "shell/schemes/content_type.h"

#include <algorithm>
#include <array>
#include <string>

namespace palvenor {

namespace {

using namespace std::string_view_literals;
using enum SignatureMatch;

// `tag` must be written in upper case: markup_tag_matches raises only the file's letters, so a
// lower-case tag here would never match.
constexpr Signature markup(std::string_view type, std::string_view tag) {
    return {type, markup_tag, {0, tag}, {}};
}

// Callers write `bytes` with the sv suffix because a plain literal ends at its first zero byte.
// Without it the icon row, which begins with \x00, would become an empty run, and an empty run
// matches every file.
constexpr Signature at_start(std::string_view type, std::string_view bytes) {
    return {type, exact, {0, bytes}, {}};
}

// The file must reach the end of the run: "ustar" at offset 257 needs at least 262 bytes.
constexpr Signature at(std::string_view type, std::size_t offset, std::string_view bytes) {
    return {type, exact, {offset, bytes}, {}};
}

// Both runs must match, and the bytes between them are not looked at: "RIFF" at 0 and "WAVE" at 8
// leave bytes 4 to 7, the chunk size, free to vary.
constexpr Signature two_runs(std::string_view type, ByteRun first, ByteRun second) {
    return {type, exact, first, second};
}

// ISO base media files (MP4, QuickTime, HEIF, ...) name their brand after "ftyp" at offset 4.
constexpr Signature brand(std::string_view type, std::string_view major_brand) {
    // A brand may be given by its beginning alone: "3gp" fills three of the four brand bytes, so
    // "3gp4" and "3gp5" both match.
    return two_runs(type, {4, "ftyp"sv}, {8, major_brand});
}

// Order matters wherever rows overlap. The "ftyp" row of video/mp4 accepts every brand, so the
// AVIF, HEIC, M4A, QuickTime and 3GP rows must stay above it, and the Debian package row above the
// plain "!<arch>" one. Some literals are split in two because a hex escape takes in every hex
// digit that follows: "\x7F" joined to "ELF" would read the "E" as part of the escape.
constexpr auto signatures = std::to_array<Signature>({
    // Text: markup and scripts.
    markup("text/html", "<!DOCTYPE HTML"sv),
    markup("text/html", "<HTML"sv),
    markup("text/html", "<HEAD"sv),
    markup("text/html", "<SCRIPT"sv),
    markup("text/html", "<IFRAME"sv),
    markup("text/html", "<H1"sv),
    markup("text/html", "<DIV"sv),
    markup("text/html", "<FONT"sv),
    markup("text/html", "<TABLE"sv),
    markup("text/html", "<A"sv),
    markup("text/html", "<STYLE"sv),
    markup("text/html", "<TITLE"sv),
    markup("text/html", "<B"sv),
    markup("text/html", "<BODY"sv),
    markup("text/html", "<BR"sv),
    markup("text/html", "<P"sv),
    markup("text/html", "<!--"sv),
    {"text/xml", after_whitespace, {0, "<?xml"sv}, {}},
    at_start("text/x-shellscript", "#!/"sv),
    at_start("text/x-shellscript", "#! /"sv),
    // Byte-order marks: text of no particular kind.
    at_start("text/plain", "\xEF\xBB\xBF"sv),
    at_start("text/plain", "\xFE\xFF"sv),
    at_start("text/plain", "\xFF\xFE"sv),

    // Documents.
    at_start("application/pdf", "%PDF-"sv),
    at_start("application/postscript", "%!PS-Adobe-"sv),
    at_start("application/rtf", "{\\rtf"sv),
    two_runs("application/vnd.oasis.opendocument.text", {0, "PK\x03\x04"sv},
             {30, "mimetypeapplication/vnd.oasis.opendocument.text"sv}),
    two_runs("application/vnd.oasis.opendocument.spreadsheet", {0, "PK\x03\x04"sv},
             {30, "mimetypeapplication/vnd.oasis.opendocument.spreadsheet"sv}),
    two_runs("application/vnd.oasis.opendocument.presentation", {0, "PK\x03\x04"sv},
             {30, "mimetypeapplication/vnd.oasis.opendocument.presentation"sv}),
    two_runs("application/epub+zip", {0, "PK\x03\x04"sv}, {30, "mimetypeapplication/epub+zip"sv}),
    // The compound file of the older office formats (documents, sheets, slides).
    at_start("application/x-ole-storage", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"sv),
    at_start("application/vnd.sqlite3", "SQLite format 3\0"sv),

    // Images.
    at_start("image/png", "\x89PNG\r\n\x1A\n"sv),
    at_start("image/jpeg", "\xFF\xD8\xFF"sv),
    at_start("image/gif", "GIF87a"sv),
    at_start("image/gif", "GIF89a"sv),
    two_runs("image/webp", {0, "RIFF"sv}, {8, "WEBPVP"sv}),
    at_start("image/bmp", "BM"sv),
    at_start("image/vnd.microsoft.icon", "\x00\x00\x01\x00"sv),
    at_start("image/tiff", "II*\x00"sv),
    at_start("image/tiff", "MM\x00*"sv),
    brand("image/avif", "avif"sv),
    brand("image/heic", "heic"sv),
    at_start("image/jxl", "\xFF\x0A"sv),
    at_start("image/jxl", "\x00\x00\x00\x0CJXL \r\n\x87\n"sv),
    at_start("image/vnd.adobe.photoshop", "8BPS"sv),

    // Audio.
    at_start("audio/mpeg", "ID3"sv),
    at_start("audio/mpeg", "\xFF\xFB"sv),
    at_start("audio/mpeg", "\xFF\xF3"sv),
    at_start("audio/mpeg", "\xFF\xF2"sv),
    at_start("audio/aac", "\xFF\xF1"sv),
    at_start("audio/aac", "\xFF\xF9"sv),
    at_start("audio/x-flac", "fLaC"sv),
    at_start("audio/ogg", "OggS"sv),
    two_runs("audio/x-wav", {0, "RIFF"sv}, {8, "WAVE"sv}),
    two_runs("audio/x-aiff", {0, "FORM"sv}, {8, "AIFF"sv}),
    at_start("audio/midi", "MThd"sv),
    at_start("audio/amr", "#!AMR"sv),
    brand("audio/mp4", "M4A "sv),

    // Video.
    brand("video/quicktime", "qt  "sv),
    brand("video/3gpp", "3gp"sv),
    at("video/mp4", 4, "ftyp"sv),
    at_start("video/webm", "\x1A\x45\xDF\xA3"sv), // EBML, the container of WebM and Matroska
    two_runs("video/x-msvideo", {0, "RIFF"sv}, {8, "AVI "sv}),
    at_start("video/x-flv", "FLV\x01"sv),
    at_start("video/mpeg", "\x00\x00\x01\xBA"sv),
    at_start("video/mpeg", "\x00\x00\x01\xB3"sv),

    // Fonts.
    at_start("font/woff", "wOFF"sv),
    at_start("font/woff2", "wOF2"sv),
    at_start("font/ttf", "\x00\x01\x00\x00\x00"sv),
    at_start("font/otf", "OTTO"sv),
    at_start("font/collection", "ttcf"sv),

    // Archives and compressed data.
    at_start("application/zip", "PK\x03\x04"sv),
    at_start("application/zip", "PK\x05\x06"sv), // an empty archive
    at_start("application/gzip", "\x1F\x8B"sv),
    at_start("application/x-bzip2", "BZh"sv),
    at_start("application/x-xz", "\xFD"
                                 "7zXZ\x00"sv),
    at_start("application/x-7z-compressed", "7z\xBC\xAF\x27\x1C"sv),
    at_start("application/vnd.rar", "Rar!\x1A\x07"sv),
    at_start("application/zstd", "\x28\xB5\x2F\xFD"sv),
    at("application/x-tar", 257, "ustar"sv),
    at_start("application/vnd.debian.binary-package", "!<arch>\ndebian-binary"sv),
    at_start("application/x-archive", "!<arch>\n"sv),
    at_start("application/x-rpm", "\xED\xAB\xEE\xDB"sv),
    at_start("application/vnd.ms-cab-compressed", "MSCF\x00\x00\x00\x00"sv),

    // Executables and bytecode.
    at_start("application/x-executable", "\x7F"
                                         "ELF"sv),
    at_start("application/vnd.microsoft.portable-executable", "MZ"sv),
    at_start("application/x-mach-binary", "\xFE\xED\xFA\xCE"sv),
    at_start("application/x-mach-binary", "\xFE\xED\xFA\xCF"sv),
    at_start("application/x-mach-binary", "\xCE\xFA\xED\xFE"sv),
    at_start("application/x-mach-binary", "\xCF\xFA\xED\xFE"sv),
    at_start("application/java-vm", "\xCA\xFE\xBA\xBE"sv),
    at_start("application/wasm", "\x00"
                                 "asm"sv),
    at_start("application/vnd.android.dex", "dex\n"sv),
});

// Vertical tab (0x0B) does not count, and the fixed set keeps the answer independent of the
// locale.
bool is_whitespace(std::uint8_t byte) {
    return byte == 0x09 || byte == 0x0A || byte == 0x0C || byte == 0x0D || byte == 0x20;
}

// Changes only "a" to "z" (0x64 becomes 0x44); bytes from 0x80 up pass through unchanged.
std::uint8_t ascii_upper(std::uint8_t byte) {
    return byte >= 'a' && byte <= 'z' ? static_cast<std::uint8_t>(byte - 'a' + 'A') : byte;
}

bool run_matches(std::span<const std::uint8_t> bytes, const ByteRun& run) {
    // The offset is checked first so that the subtraction cannot wrap below zero. For "ustar" at
    // 257, a file of 261 bytes leaves 4, fewer than the 5 needed, and is refused; 262 bytes pass.
    // The subspan below relies on this, since reaching past the end is undefined behavior.
    if (bytes.size() < run.offset || bytes.size() - run.offset < run.bytes.size()) {
        return false;
    }
    return std::ranges::equal(bytes.subspan(run.offset, run.bytes.size()), run.bytes,
                              [](std::uint8_t byte, char expected) {
                                  // `char` may be signed: without the cast, "\x89" of the PNG row
                                  // could be -119 and never equal the byte 137.
                                  return byte == static_cast<std::uint8_t>(expected);
                              });
}

std::span<const std::uint8_t> without_leading_whitespace(std::span<const std::uint8_t> bytes) {
    const auto first = std::ranges::find_if_not(bytes, is_whitespace);
    // For input that is all whitespace, or empty, `first` is the end and the result is an empty
    // span.
    return bytes.subspan(static_cast<std::size_t>(first - bytes.begin()));
}

bool markup_tag_matches(std::span<const std::uint8_t> bytes, std::string_view tag) {
    const auto text = without_leading_whitespace(bytes);
    // Equal length is refused too, because text[tag.size()] is read below.
    if (text.size() <= tag.size()) {
        return false; // the tag-terminating byte must follow
    }
    const bool same =
        std::ranges::equal(text.first(tag.size()), tag, [](std::uint8_t byte, char expected) {
            return ascii_upper(byte) == static_cast<std::uint8_t>(expected);
        });
    // The terminator keeps a short tag from matching a longer name: for "<A", the text "<a>"
    // matches, but "<article>" has "r" in that place and does not. A line feed is no terminator
    // either, so "<p" at the end of a line is not taken as markup.
    const auto terminator = text[tag.size()];
    return same && (terminator == ' ' || terminator == '>');
}

// The two whitespace-skipping kinds look at the first run only, so a second run given to them
// would have no effect. For `after_whitespace`, the offset counts from the first byte that is not
// whitespace.
bool signature_matches(std::span<const std::uint8_t> bytes, const Signature& signature) {
    switch (signature.match) {
    case markup_tag:
        return markup_tag_matches(bytes, signature.first.bytes);
    case after_whitespace:
        return run_matches(without_leading_whitespace(bytes), signature.first);
    case exact:
        return run_matches(bytes, signature.first) &&
               (signature.second.bytes.empty() || run_matches(bytes, signature.second));
    }
    return false;
}

struct ExtensionType {
    std::string_view extension;
    std::string_view content_type;
};

// Keys are lower case and without the dot, as the lookup compares them exactly.
// embedded_content_type comes here for ".svg" paths and for bodies whose bytes gave nothing or
// just "text/plain", which is the usual case for stylesheets, scripts and JSON.
constexpr auto extension_types = std::to_array<ExtensionType>({
    {"css", "text/css"},
    {"less", "text/css"},
    {"sass", "text/css"},
    {"styl", "text/css"},
    {"csv", "text/csv"},
    {"ico", "image/vnd.microsoft.icon"},
    {"js", "text/javascript"},
    {"mjs", "text/javascript"},
    {"json", "application/json"},
    {"jsonld", "application/ld+json"},
    {"mp4", "video/mp4"},
    {"bin", "application/octet-stream"},
    {"rtf", "application/rtf"},
    {"svg", "image/svg+xml"},
    {"txt", "text/plain"},
});

} // namespace

std::span<const Signature> signature_table() {
    // The table is a constant with static storage, so the span stays valid for the whole run.
    return signatures;
}

std::optional<std::string_view> content_type_by_signature(std::span<const std::uint8_t> bytes) {
    // Tries the rows from the top and stops at the first match: a ZIP file without a listed
    // "mimetype" entry at offset 30 passes the OpenDocument and EPUB rows and ends at
    // application/zip. Empty input matches no row, as each has a first run that is not empty.
    const auto found = std::ranges::find_if(signatures, [bytes](const Signature& signature) {
        return signature_matches(bytes, signature);
    });
    if (found == signatures.end()) {
        return std::nullopt;
    }
    // The view points at a literal in the table, not into `bytes`, so it may outlive them.
    return found->content_type;
}

std::string_view content_type_by_extension(std::string_view path) {
    // Searches the whole path, not just its last segment: "app.min.js" gives "js", but "v1.2/page"
    // gives "2/page", which is not listed and so becomes "text/html". A query must be cut off
    // beforehand, as request_path does, or "a.js?x" would look up "js?x".
    const auto dot = path.rfind('.');
    const auto extension = dot == std::string_view::npos ? path : path.substr(dot + 1);
    const auto found = std::ranges::find(extension_types, extension, &ExtensionType::extension);
    return found == extension_types.end() ? "text/html" : found->content_type;
}

} // namespace palvenor
