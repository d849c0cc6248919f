// SPDX-License-Identifier: MIT
#include "bridge/calls/request_rules.h"

#include "base/try.h"
#include "bridge/calls/header_values.h"
#include "bridge/calls/scheme_answers.h"
#include "bridge/json/json_reader.h"

#include <string>
#include <string_view>

namespace palvenor {

namespace {

// Turns an HTTP request of the page into a BridgeCall, or into the response that ends it. Helpers
// read one header or the body each, and return either a value or a finished plain-text answer with
// this status. The main function runs them in a fixed order, so a request with several faults is
// answered for the first one. The command comes from the URL, the ids, key and origin from
// headers, and the labels from the owning web view.
constexpr int rule_failure_status = 500;

std::unexpected<HttpResponse> refuse(std::string_view text) {
    return std::unexpected(plain_text_answer(rule_failure_status, text));
}

// The texts of one header's three failures.
struct HeaderTexts {
    std::string_view not_text;
    std::string_view missing;
};

std::expected<std::string_view, HttpResponse>
text_header(const HttpRequest& request, std::string_view name, const HeaderTexts& texts) {
    const auto value = find_header(request.headers, name);
    // Absence is tested first, so a missing header and one with unreadable bytes get different
    // texts. An empty value counts as present.
    if (!value) {
        return refuse(texts.missing);
    }
    if (!is_header_text(*value)) {
        return refuse(texts.not_text);
    }
    return *value;
}

std::expected<std::uint32_t, HttpResponse> id_header(const HttpRequest& request,
                                                     std::string_view name,
                                                     const HeaderTexts& texts,
                                                     std::string_view not_number) {
    PALVENOR_TRY(const auto value, text_header(request, name, texts));
    const auto id = parse_unsigned_32(value);
    if (!id) {
        return refuse(not_number);
    }
    return *id;
}

// The command key: the URL's path without its first "/", percent-decoded.
std::string command_key(std::string_view url) {
    const auto scheme_end = url.find("://");
    // Skipping past "://" keeps the slashes of the scheme from being taken for the start of the
    // path. Without a path the command is empty.
    std::string_view rest = scheme_end == std::string_view::npos ? url : url.substr(scheme_end + 3);
    const auto path_start = rest.find('/');
    if (path_start == std::string_view::npos) {
        return {};
    }
    std::string_view path = rest.substr(path_start + 1);
    // The query and fragment are cut off before decoding, so an encoded "%3F" stays part of the
    // command. A path of "plugin%3Afs%7Cread?x=1" gives "plugin:fs|read".
    path = path.substr(0, path.find_first_of("?#"));
    return percent_decode(path);
}

// The content type and what it makes of the body; the type as written for the "not implemented"
// text.
struct ContentType {
    std::optional<MediaType> media;
    std::string_view written;
};

std::expected<ContentType, HttpResponse> content_type(const HttpRequest& request) {
    const auto value = find_header(request.headers, "Content-Type");
    // A missing or unreadable type is no fault here: the body is then taken as raw bytes. A
    // readable value that is not a media type is refused.
    if (!value || !is_header_text(*value)) {
        return ContentType{MediaType{"application", "octet-stream"}, "application/octet-stream"};
    }
    auto media = parse_media_type(*value);
    if (!media) {
        return refuse("unknown content type");
    }
    // Both successful returns set `media`, which is why payload() reads it without a test.
    return ContentType{std::move(media), *value};
}

std::expected<Payload, HttpResponse> payload(const ContentType& type, const Bytes& body) {
    // The size is tested before the type, so an oversized body gets this refusal whatever its
    // content type, and is never parsed.
    if (body.size() > max_body_bytes) {
        return refuse(too_large_refusal());
    }
    if (type.media->type == "application" && type.media->subtype == "octet-stream") {
        return Payload{body};
    }
    if (type.media->type == "application" && type.media->subtype == "json") {
        // An empty body is not valid JSON text, so it is turned into null here instead of reaching
        // the reader.
        if (body.empty()) {
            return Payload{nlohmann::json()};
        }
        auto value = read_json(body);
        if (!value) {
            return refuse(value.error());
        }
        return Payload{std::move(*value)};
    }
    // Well-formed types that are not supported end up here, quoted as the request wrote them, with
    // letter case and parameters kept.
    return refuse("content type " + std::string(type.written) + " is not implemented");
}

} // namespace

std::expected<BridgeCall, HttpResponse>
bridge_call_from_request(const HttpRequest& request, const std::optional<WebViewLabels>& owner) {
    // The preflight answer travels as the unexpected value because it too ends the request without
    // a call. It comes before the owner test, so it is given even when the web view is gone.
    if (request.method == "OPTIONS") {
        return std::unexpected(options_answer());
    }
    if (request.method != "POST") {
        return std::unexpected(plain_text_answer(405, "only POST and OPTIONS are allowed"));
    }
    if (!owner) {
        return refuse("failed to acquire webview reference");
    }

    BridgeCall call;
    call.command = command_key(request.url);

    // Only the form of the type is judged at this point. A malformed one is refused before any
    // missing header, an unsupported one only after all headers have passed.
    PALVENOR_TRY(const auto type, content_type(request));
    PALVENOR_TRY(call.key, text_header(request, "Vantrel-Invoke-Key",
                                       {"Vantrel invoke key header value must be a string",
                                        "missing Vantrel-Invoke-Key header"}));
    PALVENOR_TRY(const auto origin_text,
                 text_header(request, "Origin",
                             {"Origin header value must be a string", "missing Origin header"}));
    // Being printable text is not enough: the header must also parse as a URL, since the call
    // carries its origin as a Url.
    auto origin = Url::parse(origin_text);
    if (!origin) {
        return refuse("Origin header is not a valid URL");
    }
    call.origin = std::move(*origin);
    PALVENOR_TRY(call.callback,
                 id_header(request, "Vantrel-Callback",
                           {"Vantrel callback header value must be a string",
                            "missing Vantrel-Callback header"},
                           "Vantrel callback header value must be a numeric string"));
    PALVENOR_TRY(call.error, id_header(request, "Vantrel-Error",
                                       {"Vantrel error header value must be a string",
                                        "missing Vantrel-Error header"},
                                       "Vantrel error header value must be a numeric string"));
    // Comes last, so a request with a bad header is refused without its body being parsed.
    PALVENOR_TRY(call.payload, payload(type, request.body));

    // All request headers are copied, including those already read into fields above.
    call.headers = request.headers;
    call.web_view_label = owner->web_view;
    call.window_label = owner->window;
    return call;
}

std::string too_large_refusal() {
    return "request body larger than the limit of " + std::to_string(max_body_bytes) + " bytes";
}

} // namespace palvenor
