// SPDX-License-Identifier: MIT
#pragma once

#include "base/http.h"

#include <string>

namespace palvenor {

// The head of a custom-scheme answer as it is handed to the web engine.
struct SchemeResponseHead {
    int status = 200;
    std::string http_version;
    // Lower-case names, each at most once: "content-type" (when the response
    // has one) first, "content-length" second, then the other fields in the
    // order of their first appearance.
    Headers headers;

    bool operator==(const SchemeResponseHead&) const = default;
};

// Builds the head for `response`:
// - every field goes under its lower-case name, and a later field replaces the
//   value of an earlier one of the same name (keeping the earlier position);
// - a field whose value holds a byte other than tab or printable ASCII (space
//   to tilde), or whose name is not an HTTP token, is left out;
// - "content-type" is the response's own Content-Type field (the last valid
//   one), placed first;
// - "content-length" is always the body's length in bytes; Content-Length
//   fields of the response are ignored, since a second, possibly different
//   length would contradict the body that is actually sent.
SchemeResponseHead scheme_response_head(const HttpResponse& response);

} // namespace palvenor
