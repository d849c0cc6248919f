// SPDX-License-Identifier: MIT
#pragma once

#include "base/http.h"

#include <string>

namespace palvenor {

// The body of `response` as text, for comparing with what a test expects.
inline std::string body_text(const HttpResponse& response) {
    return std::string(response.body.begin(), response.body.end());
}

} // namespace palvenor
