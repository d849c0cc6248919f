// SPDX-License-Identifier: MIT
#pragma once

// What the fuzz targets share: the check that ends the run on a broken
// property, and a UTF-8 test to compare against.

#include <glib.h>

#include <cstdlib>
#include <string_view>

namespace palvenor::fuzzing {

// Ends the run (libFuzzer keeps the input) when a property does not hold.
inline void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// Whether `text` is well-formed UTF-8; NUL is a character like any other
// (GLib's test refuses it, so each run between NULs is tested on its own).
inline bool is_utf8(std::string_view text) {
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('\0', start), text.size());
        if (!g_utf8_validate(text.data() + start, static_cast<gssize>(end - start), nullptr)) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

} // namespace palvenor::fuzzing
