// SPDX-License-Identifier: MIT
#include "bridge/calls/scheme_answers.h"

#include "bridge/json/json_text.h"

namespace palvenor {

namespace {

// Builds the HTTP responses that carry command results and refusals back to a page. The three
// public functions all end in this one, which appends the two cross-origin headers after the
// caller's own. A failed command still gets status 200; the page tells it from a success by the
// "Vantrel-Response" header.
HttpResponse answer(int status, Headers headers, Bytes body) {
    headers.push_back({"Access-Control-Allow-Origin", "*"});
    headers.push_back({"Access-Control-Expose-Headers", "Vantrel-Response"});
    return HttpResponse{status, std::move(headers), std::move(body)};
}

HttpResponse json_answer(std::string_view outcome, std::string_view text) {
    return answer(
        200, {{"Vantrel-Response", std::string(outcome)}, {"Content-Type", "application/json"}},
        to_bytes(text));
}

} // namespace

HttpResponse options_answer() {
    return answer(200, {{"Access-Control-Allow-Headers", "*"}}, {});
}

HttpResponse plain_text_answer(int status, std::string_view text) {
    return answer(status, {{"Content-Type", "text/plain"}}, to_bytes(text));
}

HttpResponse reply_answer(const BridgeReply& reply) {
    if (reply.outcome == BridgeReply::Outcome::ok) {
        // Only a successful Bytes body goes out raw. A failure takes the JSON path below whatever
        // its body holds, so errors have one format.
        if (const auto* bytes = std::get_if<Bytes>(&reply.body)) {
            return answer(
                200, {{"Vantrel-Response", "ok"}, {"Content-Type", "application/octet-stream"}},
                *bytes);
        }
    }
    const auto text = json_text(payload_as_json(reply.body));
    if (!text) {
        // The value has no JSON text; the page learns why, as an error.
        return json_answer("error", json_string_text(text.error()));
    }
    return json_answer(reply.outcome == BridgeReply::Outcome::ok ? "ok" : "error", *text);
}

} // namespace palvenor
