// SPDX-License-Identifier: MIT
#pragma once

#include "context/semantic_version.h"

#include <expected>
#include <string>
#include <string_view>

namespace palvenor {

// Who this program is. All texts are UTF-8.
struct AppIdentity {
    std::string product_name;
    std::string version;
    SemanticVersion semantic_version; // parsed from `version`; the two always agree
    std::string identifier;           // reverse-domain form
    std::string package_name;
    std::string description;
    std::string authors; // empty, not absent
};

// The identity with the given version text, which must parse as a semantic version.
std::expected<AppIdentity, std::string> make_app_identity(std::string_view version);

} // namespace palvenor
