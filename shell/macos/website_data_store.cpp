// SPDX-License-Identifier: MIT
#include "shell/macos/website_data_store.h"

#include <algorithm>

namespace palvenor {

// Tries private browsing first, then the identifier's length, and otherwise falls back to the
// default kind.
WebsiteDataStoreChoice website_data_store_choice(const MainWindowSpec& window_spec) {
    if (window_spec.incognito) {
        return {.kind = WebsiteDataStoreKind::non_persistent};
    }
    const auto& identifier = window_spec.data_store_identifier;
    WebsiteDataStoreChoice choice;
    // A missing or 15-byte identifier returns the untouched choice, with its array still zeroed.
    if (!identifier || identifier->size() != choice.identifier.size()) {
        return choice;
    }
    choice.kind = WebsiteDataStoreKind::identified;
    // The length check above guarantees that this fills the array exactly.
    std::ranges::transform(*identifier, choice.identifier.begin(),
                           [](char byte) { return static_cast<std::uint8_t>(byte); });
    return choice;
}

} // namespace palvenor
