// SPDX-License-Identifier: MIT
#pragma once

#include <any>
#include <mutex>
#include <typeindex>
#include <unordered_map>

namespace palvenor {

// The application's state store: at most one value of each type, placed
// once (normally while extensions initialise) and read from any thread.
class StateStore {
public:
    // Stores `value` unless a value of type T is already there; true when stored.
    template <typename T>
    bool place(T value) {
        std::scoped_lock lock(mutex_);
        return values_.try_emplace(typeid(T), std::move(value)).second;
    }

    // The stored value of type T, or nullptr. Values are never replaced or
    // removed, so the pointer stays valid for the store's life.
    template <typename T>
    const T* get() const {
        std::scoped_lock lock(mutex_);
        const auto found = values_.find(typeid(T));
        return found == values_.end() ? nullptr : std::any_cast<T>(&found->second);
    }

private:
    mutable std::mutex mutex_;
    std::unordered_map<std::type_index, std::any> values_;
};

} // namespace palvenor
