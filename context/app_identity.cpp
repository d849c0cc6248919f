// SPDX-License-Identifier: MIT
#include "context/app_identity.h"

#include "context/app_constants.h"

namespace palvenor {

// Builds the identity from the caller's version text and fixed constants for the rest. The version
// is parsed first, so a text that does not parse returns the parser's error and no identity is
// made.
std::expected<AppIdentity, std::string> make_app_identity(std::string_view version) {
    auto semantic_version = SemanticVersion::parse(version);
    if (!semantic_version) {
        return std::unexpected(semantic_version.error());
    }
    return AppIdentity{
        .product_name = std::string(app_constants::product_name),
        .version = std::string(version),
        .semantic_version = std::move(*semantic_version),
        .identifier = std::string(app_constants::identifier),
        .package_name = std::string(app_constants::package_name),
        .description = std::string(app_constants::description),
        .authors = std::string(app_constants::authors),
    };
}

} // namespace palvenor
