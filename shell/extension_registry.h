// SPDX-License-Identifier: MIT
#pragma once

#include "bridge/extension.h"

#include <memory>
#include <string_view>
#include <vector>

namespace palvenor {

// The application's extensions in registration order, one per name.
class ExtensionRegistry {
public:
    // Adds `extension` at the end. An earlier extension of the same name is
    // dropped: the later registration counts, at the later position.
    void add(std::unique_ptr<Extension> extension);

    // nullptr when no extension has this name.
    Extension* find(std::string_view name) const;

    // The extensions in registration order.
    std::vector<Extension*> in_order() const;

private:
    std::vector<std::unique_ptr<Extension>> extensions_;
};

} // namespace palvenor
