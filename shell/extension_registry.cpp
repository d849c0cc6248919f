// SPDX-License-Identifier: MIT
#include "shell/extension_registry.h"

#include <algorithm>

namespace palvenor {

// Owns the extensions in a vector and keeps names unique: add erases an earlier holder of the name
// before it appends, so find can stop at the first match. Pointers from find and in_order are not
// owned and dangle once their extension is replaced or the registry goes.
void ExtensionRegistry::add(std::unique_ptr<Extension> extension) {
    std::erase_if(extensions_,
                  [&](const auto& earlier) { return earlier->name() == extension->name(); });
    extensions_.push_back(std::move(extension));
}

Extension* ExtensionRegistry::find(std::string_view name) const {
    const auto found = std::ranges::find_if(
        extensions_, [&](const auto& extension) { return extension->name() == name; });
    return found == extensions_.end() ? nullptr : found->get();
}

std::vector<Extension*> ExtensionRegistry::in_order() const {
    std::vector<Extension*> order;
    order.reserve(extensions_.size());
    for (const auto& extension : extensions_) {
        order.push_back(extension.get());
    }
    return order;
}

} // namespace palvenor
