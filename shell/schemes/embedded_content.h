// SPDX-License-Identifier: MIT
#pragma once

#include "base/http.h"
#include "base/shell_names.h"
#include "context/asset_table.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace palvenor {

// The answer to a request on the embedded-content scheme ("vantrel://localhost"
// and a path; any other URL is answered as its root): the asset the path
// names, or the first present of its ".html" and "/index.html" forms, or the
// placeholder page "/index.html". Status 200 with "Content-Type" and
// "Access-Control-Allow-Origin" (set to `allow_origin`); status 500 with
// "asset not found: " and the path when even the placeholder page cannot be read.
HttpResponse answer_embedded_content(const AssetTable& assets, std::string_view request_url,
                                     std::string_view allow_origin);

// The content type of an embedded answer: paths ending in ".svg" go by their
// extension alone; any other body by its leading bytes unless they say
// nothing more than "text/plain", and then by the path's extension.
std::string_view embedded_content_type(std::span<const std::uint8_t> body, std::string_view path);

} // namespace palvenor
