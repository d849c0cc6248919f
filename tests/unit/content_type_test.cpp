// SPDX-License-Identifier: MIT
#include "shell/schemes/content_type.h"

#include <gtest/gtest.h>

#include <string>

namespace palvenor {
namespace {

// Checks the two ways a content type is found: from the bytes a file holds, and from the text
// after the last dot of its path. The helpers here build byte samples and view them without
// copying, so a sample must outlive the call that reads it. A signature lookup may find nothing,
// while an extension lookup falls back to text/html. One test feeds the signature table back into
// the lookup, so rows added later are checked for order too.
std::span<const std::uint8_t> bytes_of(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Puts a run of bytes at an offset, filling any gap with zeros and keeping the other bytes of the
// prefix. With offset 257, "ustar" and "file.txt" the result is 262 bytes: 8 of the name, 249
// zeros, then the 5 of the run. Taking the larger size keeps a short run from cutting off a longer
// prefix.
std::string with_at(std::size_t offset, std::string_view run, std::string prefix = {}) {
    prefix.resize(std::max(prefix.size(), offset + run.size()), '\0');
    prefix.replace(offset, run.size(), run);
    return prefix;
}

// The bytes are a std::string because many samples contain zero bytes; an expected nullopt means
// that no signature matches.
struct SniffCase {
    const char* name;
    std::string bytes;
    std::optional<std::string_view> expected;
};

TEST(ContentTypeBySignature, RecognisesCommonFormats) {
    using namespace std::string_literals;
    // The s suffix keeps the full length of a literal; without it the PNG sample would end at its
    // first zero, after 8 bytes. Some literals are split because a hex escape swallows every hex
    // digit that follows: "\x7F" joined to "ELF" would read the E as part of the number.
    const SniffCase cases[] = {
        {"PNG", "\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR"s, "image/png"},
        {"JPEG/JFIF", "\xFF\xD8\xFF\xE0\0\x10JFIF\0"s, "image/jpeg"},
        {"GIF", "GIF89a\x01\0\x01\0"s, "image/gif"},
        {"WebP", "RIFF\x24\0\0\0WEBPVP8 "s, "image/webp"},
        {"WAV", "RIFF\x24\0\0\0WAVEfmt "s, "audio/x-wav"},
        {"AVI", "RIFF\x24\0\0\0AVI LIST"s, "video/x-msvideo"},
        {"RIFF of no known kind", "RIFF\x24\0\0\0ABCD"s, std::nullopt},
        {"MP4",
         "\0\0\0\x20"
         "ftypisom\0\0\x02\0"s,
         "video/mp4"},
        {"M4A",
         "\0\0\0\x20"
         "ftypM4A \0\0\0\0"s,
         "audio/mp4"},
        {"AVIF",
         "\0\0\0\x1C"
         "ftypavif"s,
         "image/avif"},
        {"Ogg", "OggS\0\x02"s, "audio/ogg"},
        {"MP3 with ID3", "ID3\x04\0\0"s, "audio/mpeg"},
        {"WebM", "\x1A\x45\xDF\xA3\x9F\x42\x86\x81"s, "video/webm"},
        {"ZIP", "PK\x03\x04\x14\0\0\0"s, "application/zip"},
        {"OpenDocument text",
         with_at(30, "mimetypeapplication/vnd.oasis.opendocument.text", "PK\x03\x04"),
         "application/vnd.oasis.opendocument.text"},
        {"EPUB", with_at(30, "mimetypeapplication/epub+zip", "PK\x03\x04"), "application/epub+zip"},
        {"gzip", "\x1F\x8B\x08\0"s, "application/gzip"},
        {"xz",
         "\xFD"
         "7zXZ\0\0\x04"s,
         "application/x-xz"},
        {"tar", with_at(257, "ustar", "file.txt"), "application/x-tar"},
        {"Debian package", "!<arch>\ndebian-binary   "s, "application/vnd.debian.binary-package"},
        {"ELF",
         "\x7F"
         "ELF\x02\x01\x01"s,
         "application/x-executable"},
        {"PE", "MZ\x90\0"s, "application/vnd.microsoft.portable-executable"},
        {"Mach-O 64", "\xCF\xFA\xED\xFE\x0C\0\0\x01"s, "application/x-mach-binary"},
        {"WebAssembly", "\0asm\x01\0\0\0"s, "application/wasm"},
        {"WOFF2", "wOF2\0\x01\0\0"s, "font/woff2"},
        {"TrueType", "\0\x01\0\0\0\x0E\0\x80"s, "font/ttf"},
        {"PDF", "%PDF-1.7\n"s, "application/pdf"},
        {"OLE2 document", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0"s, "application/x-ole-storage"},
        {"HTML doctype", "\n\t <!DOCTYPE html>"s, "text/html"},
        {"HTML any case", "<HtMl lang=\"ku\">"s, "text/html"},
        {"HTML comment", "<!-- note -->"s, "text/html"},
        {"tag without terminator", "<htmlx>"s, std::nullopt},
        {"tag at the very end", "<html"s, std::nullopt},
        {"XML", " <?xml version=\"1.0\"?>"s, "text/xml"},
        {"shell script", "#!/bin/sh\necho hi\n"s, "text/x-shellscript"},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBFhello"s, "text/plain"},
        {"UTF-16 byte-order mark", "\xFF\xFEh\0"s, "text/plain"},
        {"plain text", "hello"s, std::nullopt},
        {"empty", ""s, std::nullopt},
        {"PNG cut short", "\x89PN"s, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(content_type_by_signature(bytes_of(c.bytes)), c.expected);
    }
}

// A row that an earlier row always matches first can never give its type:
// the bytes a row describes must be recognised as that row's type.
TEST(ContentTypeBySignature, NoRowIsShadowedByAnEarlierOne) {
    for (const auto& signature : signature_table()) {
        SCOPED_TRACE(signature.content_type);
        // Without a first run the sample would hold nothing typical of the row, so the test stops
        // here.
        ASSERT_FALSE(signature.first.bytes.empty());
        std::string sample = with_at(signature.first.offset, signature.first.bytes);
        if (!signature.second.bytes.empty()) {
            // The second run is laid over the sample that already holds the first, since a row
            // with two runs needs both to match.
            sample = with_at(signature.second.offset, signature.second.bytes, sample);
        }
        // A tag counts only once something ends it: "<html" alone and "<htmlx>" give no type
        // above. The sample therefore needs the closing bracket.
        if (signature.match == SignatureMatch::markup_tag) {
            sample += '>';
        }
        EXPECT_EQ(content_type_by_signature(bytes_of(sample)), signature.content_type);
    }
}

// Case matters, so "A.CSS" falls back to text/html. A path without a dot is looked up whole, which
// is why "js" gives text/javascript, and folders are not split off: "dir.js/file" looks up
// "js/file" and finds nothing.
TEST(ContentTypeByExtension, LooksUpTheTextAfterTheLastDot) {
    const struct {
        const char* path;
        const char* expected;
    } cases[] = {
        {"a.css", "text/css"},
        {"a.less", "text/css"},
        {"a.sass", "text/css"},
        {"a.styl", "text/css"},
        {"a.csv", "text/csv"},
        {"favicon.ico", "image/vnd.microsoft.icon"},
        {"app.js", "text/javascript"},
        {"app.mjs", "text/javascript"},
        {"d.json", "application/json"},
        {"d.jsonld", "application/ld+json"},
        {"v.mp4", "video/mp4"},
        {"b.bin", "application/octet-stream"},
        {"r.rtf", "application/rtf"},
        {"i.svg", "image/svg+xml"},
        {"t.txt", "text/plain"},
        {"a.tar.gz", "text/html"},
        {"A.CSS", "text/html"},
        {"noextension", "text/html"},
        {"js", "text/javascript"},
        {"dir.js/file", "text/html"},
        {"", "text/html"},
        {"trailing.", "text/html"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(content_type_by_extension(c.path), c.expected);
    }
}

} // namespace
} // namespace palvenor
