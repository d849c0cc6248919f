// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace palvenor {

// Page scripts mark each value the host writes into them with a placeholder
// identifier, "__PALVENOR_FILL_" + name + "__", so that the files stay valid
// scripts until they are filled.
struct ScriptFilling {
    std::string_view name;
    std::string value;
};

// `script` with every placeholder of each filling replaced by its value.
std::string fill_script(std::string_view script, const std::vector<ScriptFilling>& fillings);

} // namespace palvenor
