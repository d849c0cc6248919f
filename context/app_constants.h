// SPDX-License-Identifier: MIT
#pragma once

// The texts that make this program this application. The settings and the
// identity both carry them, so they are written once here.

#include <string_view>

namespace palvenor::app_constants {

inline constexpr std::string_view product_name = "Palvenor";
inline constexpr std::string_view version = "0.1.0";
inline constexpr std::string_view identifier = "org.palvenor.desktop";
inline constexpr std::string_view package_name = "palvenor";
inline constexpr std::string_view description = "Palvenor masaüstü";
inline constexpr std::string_view authors = "";

} // namespace palvenor::app_constants
