// SPDX-License-Identifier: MIT
#pragma once

#include "shell/window/main_window_spec.h"

#include <array>
#include <cstdint>

namespace palvenor {

enum class WebsiteDataStoreKind {
    // The platform's default persistent store of the application.
    default_store,
    // A store that ends with the web view (private browsing).
    non_persistent,
    // The platform's persistent store for an identifier.
    identified,
};

struct WebsiteDataStoreChoice {
    WebsiteDataStoreKind kind = WebsiteDataStoreKind::default_store;
    // The 16 bytes of the identifier, for an identified store.
    std::array<std::uint8_t, 16> identifier{};

    bool operator==(const WebsiteDataStoreChoice&) const = default;
};

// Chosen once, when the web view is made: private browsing gives a
// non-persistent store; else a data-store identifier of exactly 16 bytes
// gives the store for it (the platform may not offer one, and then keeps the
// default); else the default store. An identifier of another length names no
// store, so the default one is kept.
WebsiteDataStoreChoice website_data_store_choice(const MainWindowSpec& window_spec);

} // namespace palvenor
