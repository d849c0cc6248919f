// SPDX-License-Identifier: MIT
#include "src/lib/home_page.h"

namespace palvenor {

// Parses the text first and then asks the parsed URL for its host, so each failure has its own
// message.
std::expected<HomePage, std::string> read_home_page(std::string_view home_url) {
    auto url = Url::parse(home_url);
    if (!url) {
        return std::unexpected("the home URL \"" + std::string(home_url) +
                               "\" is not an absolute URL");
    }
    // Must run before the return statement, which moves url away.
    auto host = ServiceHost::from_home_url(*url);
    if (!host) {
        return std::unexpected("the home URL \"" + std::string(home_url) + "\" has no host");
    }
    return HomePage{std::move(*url), std::move(*host)};
}

} // namespace palvenor
