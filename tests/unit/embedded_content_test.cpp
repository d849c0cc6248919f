// SPDX-License-Identifier: MIT
#include "shell/schemes/embedded_content.h"
#include "tests/unit/stored_brotli.h"

#include <gtest/gtest.h>

#include <string>

namespace palvenor {
namespace {

using testing::stored_brotli;

// Tests how a request URL is answered from a table of Brotli-compressed assets.
// answer_embedded_content turns the URL into a key, works through a row of fallbacks, picks a
// content type from the body and the extension, and puts the given origin into a header. The first
// tests use the built-in table and its placeholder page; later ones build small tables with
// stored_brotli, so that the body shows which entry was reached or which rule chose the type. The
// last one damages the page itself to reach the error answer.
constexpr std::string_view origin = "vantrel://localhost";

std::string text_of(const Bytes& bytes) {
    return {bytes.begin(), bytes.end()};
}

std::string header(const HttpResponse& response, std::string_view name) {
    return std::string(find_header(response.headers, name).value_or("<none>"));
}

// Taken from the table instead of being spelled out here, so the page can change without breaking
// the tests. The built-in table must hold a readable "/index.html", as the result is dereferenced
// unchecked.
std::string placeholder_page() {
    return text_of(*embedded_asset_table().read("/index.html"));
}

struct SchemeCase {
    const char* url;
    const char* content_type;
};

TEST(EmbeddedContent, EveryPathIsAnsweredFromThePlaceholderTable) {
    // The body is the same page in each row and only the type varies. A path without an entry
    // still gets status 200, so the status does not tell a missing asset from one that was found.
    const SchemeCase cases[] = {
        {"vantrel://localhost", "text/html"},
        {"vantrel://localhost/", "text/html"},
        {"vantrel://localhost/index.html", "text/html"},
        {"vantrel://localhost/index", "text/html"},           // the ".html" fallback
        {"vantrel://localhost/index/", "text/html"},          // one trailing "/" dropped
        {"vantrel://localhost/no/such/file.js", "text/html"}, // by content, not by ".js"
        {"vantrel://localhost/logo.svg", "image/svg+xml"},    // ".svg" is never sniffed
        {"vantrel://localhost/index.html?x=1#top", "text/html"},
        {"vantrel://localhost/style.css#x.svg", "text/html"}, // the fragment is cut first
        {"vantrel://localhost/index%2Ehtml", "text/html"},
        {"vantrel://localhost/INDEX.HTML", "text/html"}, // through the fallbacks
        {"vantrel://localhost/%FF%FE", "text/html"},
        {"https://palvenor.org/index.html", "text/html"}, // another origin: the empty path
    };
    const AssetTable table = embedded_asset_table();
    const std::string page = placeholder_page();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const HttpResponse response = answer_embedded_content(table, c.url, origin);
        EXPECT_EQ(response.status, 200);
        EXPECT_EQ(text_of(response.body), page);
        EXPECT_EQ(header(response, "Content-Type"), c.content_type);
        EXPECT_EQ(header(response, "Access-Control-Allow-Origin"), origin);
    }
}

// The origin is copied into the header as given and not worked out from the URL. "null" is how
// browsers write an opaque origin.
TEST(EmbeddedContent, CarriesTheOriginItIsGiven) {
    const auto response =
        answer_embedded_content(embedded_asset_table(), "vantrel://localhost/", "null");
    EXPECT_EQ(header(response, "Access-Control-Allow-Origin"), "null");
}

// A table whose every entry names itself, to see which key a request reached.
struct LabelledTable {
    struct Entry {
        std::string key;
        Bytes stream;
    };
    std::vector<Entry> entries;
    AssetTable table() const {
        std::vector<StoredAsset> stored;
        for (const auto& entry : entries) {
            stored.push_back({entry.key, entry.stream});
        }
        return AssetTable(stored);
    }
};

LabelledTable labelled(std::initializer_list<std::string> keys) {
    LabelledTable labelled;
    for (const auto& key : keys) {
        // The body is the key itself, so comparing a response body with a key tells which entry
        // answered.
        labelled.entries.push_back({key, stored_brotli(key)});
    }
    return labelled;
}

struct KeyCase {
    const char* url;
    const char* served_key;
};

TEST(EmbeddedContent, TriesTheKeyThenHtmlThenIndexThenThePlaceholder) {
    // "/b.html" and "/b/index.html" are both present on purpose: with only one of them, trying the
    // two fallbacks in the wrong order would go unnoticed. "/c" has only the index form, which
    // shows that the second one is reached.
    const auto fixture =
        labelled({"/a", "/a.html", "/b.html", "/b/index.html", "/c/index.html", "/index.html",
                  "/d.e", "/\xC3\xA9", "/\xEF\xBF\xBD", "/\xEF\xBF\xBD\xEF\xBF\xBD",
                  "/\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", "/%zz", "/x?y"});
    // On the count of U+FFFD: %E2%82 is a proper start cut short and counts as one broken
    // sequence. In %ED%A0%80 the byte A0 may not follow ED, so each of the three bytes is broken
    // by itself and gives three; %E0%80 gives two for the same reason.
    const KeyCase cases[] = {
        {"vantrel://localhost/a", "/a"},
        {"vantrel://localhost/a/", "/a"},
        {"vantrel://localhost//a", "/a"},     // only one leading "/" is dropped
        {"vantrel://localhost/b", "/b.html"}, // before "/b/index.html"
        {"vantrel://localhost/c", "/c/index.html"},
        {"vantrel://localhost/c/", "/c/index.html"},
        {"vantrel://localhost/A", "/index.html"}, // keys are case-sensitive
        {"vantrel://localhost/d.e", "/d.e"},
        {"vantrel://localhost/d%2Ee", "/d.e"},
        {"vantrel://localhost/%C3%A9", "/\xC3\xA9"},
        {"vantrel://localhost/%c3%a9", "/\xC3\xA9"},
        // Invalid UTF-8 becomes U+FFFD, one for each broken sequence.
        {"vantrel://localhost/%FF", "/\xEF\xBF\xBD"},
        {"vantrel://localhost/%E2%82", "/\xEF\xBF\xBD"},
        {"vantrel://localhost/%C3", "/\xEF\xBF\xBD"},
        {"vantrel://localhost/%ED%A0%80", "/\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"vantrel://localhost/%E0%80", "/\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"vantrel://localhost/%FF%FF", "/\xEF\xBF\xBD\xEF\xBF\xBD"},
        // A "%" without two hex digits stays as it is.
        {"vantrel://localhost/%zz", "/%zz"},
        {"vantrel://localhost/x%3Fy", "/x?y"}, // decoded after the query was cut
        {"vantrel://localhost/x?y", "/index.html"},
        {"vantrel://localhostx/a", "/index.html"}, // "x/a" is no key
        {"vantrel://other/a", "/index.html"},
    };
    const AssetTable table = fixture.table();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const auto response = answer_embedded_content(table, c.url, origin);
        EXPECT_EQ(response.status, 200);
        EXPECT_EQ(text_of(response.body), c.served_key);
    }
}

struct TypeCase {
    const char* path;
    std::string body;
    const char* content_type;
};

TEST(EmbeddedContent, ContentTypeFromTheBodyThenTheExtension) {
    // The length is passed because the data contains NUL bytes, at which a plain C string would
    // end. The 16 bytes are the 8-byte PNG signature, a 4-byte chunk length and the chunk type
    // IHDR.
    const std::string png("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16);
    // Plain CSS, JSON and script text has no telling first bytes, so the extension decides, and an
    // unknown one gives text/html. "/marked" has no "." and is looked up whole, which finds
    // nothing, whereas "/js" looked up whole finds the script type. The "/page.txt" row shows that
    // leading spaces do not hide a doctype.
    const TypeCase cases[] = {
        {"/style.css", "body { color: red }", "text/css"},
        {"/data.json", "{\"a\": 1}", "application/json"},
        {"/app.mjs", "export {}", "text/javascript"},
        {"/Style.CSS", "body {}", "text/html"}, // the extension table is case-sensitive
        {"/picture.css", png, "image/png"},     // the leading bytes win
        {"/picture.svg", png, "image/svg+xml"}, // except for ".svg"
        {"/marked.js",
         "\xEF\xBB\xBF"
         "let a;",
         "text/javascript"}, // "text/plain" defers to the extension
        {"/marked",
         "\xEF\xBB\xBF"
         "text",
         "text/html"},
        {"/notes.txt", "plain words", "text/plain"},
        {"/js", "plain words", "text/javascript"}, // no ".": the whole path is the extension
        {"/page.html", "<p>hi</p>", "text/html"},
        {"/page.txt", "  <!DOCTYPE html>", "text/html"},
        {"/feed.txt", "<?xml version=\"1.0\"?>", "text/xml"},
        {"/run.txt", "#!/bin/sh\n", "text/x-shellscript"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const Bytes stream = stored_brotli(c.body);
        const StoredAsset entries[] = {{c.path, stream}};
        const auto response =
            answer_embedded_content(AssetTable(entries), std::string(origin) + c.path, origin);
        EXPECT_EQ(response.status, 200);
        EXPECT_EQ(header(response, "Content-Type"), c.content_type);
    }
}

TEST(EmbeddedContent, HtmlAssetsAreServedAsValidUtf8AndOthersAsStored) {
    // Both entries hold the same bytes, so any difference in the answers comes from the name. \xFF
    // never occurs in UTF-8: the page gets U+FFFD in its place, while the other asset must come
    // out byte for byte, as a replacement would corrupt binary data.
    const Bytes html = stored_brotli("<p>\xFF</p>");
    const Bytes binary = stored_brotli("<p>\xFF</p>");
    const StoredAsset entries[] = {{"/page.html", html}, {"/page.bin", binary}};
    const AssetTable table(entries);
    EXPECT_EQ(text_of(answer_embedded_content(table, "vantrel://localhost/page", origin).body),
              "<p>\xEF\xBF\xBD</p>");
    EXPECT_EQ(text_of(answer_embedded_content(table, "vantrel://localhost/page.bin", origin).body),
              "<p>\xFF</p>");
}

TEST(EmbeddedContent, AnswersFiveHundredWhenThePlaceholderPageDoesNotDecode) {
    const auto stored = embedded_asset_table().enumerate().at(0).compressed;
    // Without its last byte the Brotli stream is incomplete: the entry is found but cannot be
    // decoded. As "/index.html" is also the last fallback, nothing is left to answer with.
    const Bytes truncated(stored.begin(), stored.end() - 1);
    const StoredAsset entries[] = {{"/index.html", truncated}};
    const AssetTable table(entries);
    // The message names the path without its leading "/", after query and fragment are cut and
    // escapes decoded, and an empty path is reported as index.html. Invalid UTF-8 is already
    // replaced at that point.
    const struct {
        const char* url;
        const char* body;
    } cases[] = {
        {"vantrel://localhost/", "asset not found: index.html"},
        {"vantrel://localhost/no/such/file.js?x#y", "asset not found: no/such/file.js"},
        {"vantrel://localhost/%FF", "asset not found: \xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const auto response = answer_embedded_content(table, c.url, origin);
        EXPECT_EQ(response.status, 500);
        EXPECT_EQ(text_of(response.body), c.body);
        // Errors need the header as well: without it a browser would keep the status and message
        // of a cross-origin request from the page.
        EXPECT_EQ(header(response, "Access-Control-Allow-Origin"), origin);
    }
}

} // namespace
} // namespace palvenor
