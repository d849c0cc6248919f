// SPDX-License-Identifier: MIT
#pragma once

#include <glib-object.h>

#include <memory>
#include <utility>

namespace palvenor::gtk {

struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};

// Owns one reference to a GObject.
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

// Takes over a reference the caller already owns (a "transfer full" result).
template <typename T>
GObjectPtr<T> adopt(T* object) {
    return GObjectPtr<T>(object);
}

// Adds a reference of its own to `object`.
template <typename T>
GObjectPtr<T> retain(T* object) {
    return GObjectPtr<T>(static_cast<T*>(g_object_ref(object)));
}

// Takes over a floating reference, or adds one to an object that has none.
template <typename T>
GObjectPtr<T> sink(T* object) {
    return GObjectPtr<T>(static_cast<T*>(g_object_ref_sink(object)));
}

// Gives `object` the ownership of `state`, which is freed when the object is
// disposed, after its signal handlers are gone; returns the state for those
// handlers to use.
template <typename T>
T* tie_to_object(gpointer object, std::unique_ptr<T> state) {
    T* kept = state.get();
    g_object_weak_ref(
        G_OBJECT(object),
        [](gpointer data, GObject* /*object*/) {
            std::unique_ptr<T> released(static_cast<T*>(data));
        },
        state.release());
    return kept;
}

// Stores `state` on `object` under `key`, where g_object_get_data finds it;
// it is freed when the key is set again or the object is finalized. Returns
// the state.
template <typename T>
T* set_owned_data(gpointer object, const char* key, std::unique_ptr<T> state) {
    T* kept = state.get();
    g_object_set_data_full(G_OBJECT(object), key, state.release(), [](gpointer data) {
        std::unique_ptr<T> released(static_cast<T*>(data));
    });
    return kept;
}

struct GFree {
    void operator()(gpointer memory) const { g_free(memory); }
};

// Owns memory that GLib allocated.
template <typename T>
using GMemoryPtr = std::unique_ptr<T, GFree>;

struct GErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};

using GErrorPtr = std::unique_ptr<GError, GErrorFree>;

} // namespace palvenor::gtk
