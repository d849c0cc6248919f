// SPDX-License-Identifier: MIT
#include "bridge/script_fill.h"

namespace palvenor {

// Works on a copy, one filling at a time, so later fillings also search values inserted by earlier
// ones.
std::string fill_script(std::string_view script, const std::vector<ScriptFilling>& fillings) {
    std::string filled(script);
    for (const auto& filling : fillings) {
        const std::string placeholder = "__PALVENOR_FILL_" + std::string(filling.name) + "__";
        // Resuming past the inserted value keeps a value that contains its own placeholder from
        // looping forever.
        for (auto at = filled.find(placeholder); at != std::string::npos;
             at = filled.find(placeholder, at + filling.value.size())) {
            filled.replace(at, placeholder.size(), filling.value);
        }
    }
    return filled;
}

} // namespace palvenor
