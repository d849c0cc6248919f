// SPDX-License-Identifier: MIT
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <typeindex>
#include <utility>

namespace palvenor {

// Typed forms of resolved scopes, each made the first time it is asked for
// and kept for the cache's life. One lock guards the whole cache; a form is
// made under it, so it is made exactly once even when threads ask together.
template <typename Key>
class TypedScopeCache {
public:
    // The form of type T for `key`, made by `make()` (returning T) on the first call.
    template <typename T, typename Make>
    const T& get_or_make(const Key& key, Make&& make) {
        std::scoped_lock lock(mutex_);
        const auto slot = std::pair<Key, std::type_index>(key, typeid(T));
        auto found = forms_.find(slot);
        if (found == forms_.end()) {
            // Made before it is stored, so a form whose making throws leaves no empty slot.
            std::shared_ptr<const void> form =
                std::make_shared<const T>(std::forward<Make>(make)());
            found = forms_.emplace(slot, std::move(form)).first;
        }
        return *static_cast<const T*>(found->second.get());
    }

private:
    std::mutex mutex_;
    std::map<std::pair<Key, std::type_index>, std::shared_ptr<const void>> forms_;
};

} // namespace palvenor
