// SPDX-License-Identifier: MIT
#pragma once

#include "base/url.h"
#include "src/lib/navigation_policy.h"

#include <expected>
#include <string>
#include <string_view>

namespace palvenor {

// The service's home page as the build names it: the URL the main window
// loads and its host, the one the window keeps.
struct HomePage {
    Url url;
    ServiceHost host;
};

// Reads the build's home URL text. Fails, naming the text, when it is not an
// absolute URL or has no host.
std::expected<HomePage, std::string> read_home_page(std::string_view home_url);

} // namespace palvenor
