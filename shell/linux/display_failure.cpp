// SPDX-License-Identifier: MIT
#include "shell/linux/display_failure.h"

#include <algorithm>
#include <ranges>
#include <string_view>
#include <vector>

namespace palvenor {

namespace {

// Builds the message for a start that found no display. The GDK_BACKEND text becomes an ordered
// list of display systems, and that list, with the two display variables, decides the wording:
// none named, neither variable set, or one clause for each system tried. The closing advice names
// only variables of systems on the list.
struct DisplaySystem {
    std::string_view backend;
    std::string_view name;
    std::string_view variable;
};

constexpr DisplaySystem wayland{"wayland", "Wayland", "WAYLAND_DISPLAY"};
constexpr DisplaySystem x11{"x11", "X11", "DISPLAY"};

// The display systems GTK tries, in its order, without repeats.
std::vector<DisplaySystem> tried_systems(std::string_view backends) {
    if (backends.empty()) {
        return {wayland, x11};
    }
    std::vector<DisplaySystem> tried;
    auto add = [&](const DisplaySystem& system) {
        // A system keeps its first place: "x11,*" gives X11 and then Wayland, not X11 twice.
        if (std::ranges::find(tried, system.backend, &DisplaySystem::backend) == tried.end()) {
            tried.push_back(system);
        }
    };
    // Names are compared exactly, without trimming, and an unknown one is skipped: "broadway,x11"
    // gives X11 alone, "broadway" an empty list.
    for (const auto part : backends | std::views::split(',')) {
        const std::string_view backend(part.begin(), part.end());
        if (backend == "*") {
            add(wayland);
            add(x11);
        } else if (backend == wayland.backend) {
            add(wayland);
        } else if (backend == x11.backend) {
            add(x11);
        }
    }
    return tried;
}

std::string what_was_found(const DisplaySystem& system, const std::string& display) {
    if (display.empty()) {
        return std::string(system.variable) + " is not set";
    }
    return "the " + std::string(system.name) + " display \"" + display + "\" (" +
           std::string(system.variable) + ") accepts no connection";
}

} // namespace

std::string no_display_description(const DisplayVariables& variables) {
    std::string text = "cannot open a display: ";
    const auto tried = tried_systems(variables.backends);
    // The list is empty only when GDK_BACKEND is set, since an empty text yields both systems.
    if (tried.empty()) {
        return text + "GDK_BACKEND \"" + variables.backends +
               "\" names no display system the program can use; unset it, or name wayland or "
               "x11 in it";
    }
    auto display_of = [&](const DisplaySystem& system) -> const std::string& {
        return system.backend == wayland.backend ? variables.wayland_display
                                                 : variables.x11_display;
    };
    // In the other cases each system gets its own clause, as in: WAYLAND_DISPLAY is not set, and
    // the X11 display ":0" (DISPLAY) accepts no connection.
    if (tried.size() == 2 && std::ranges::all_of(tried, [&](const DisplaySystem& system) {
            return display_of(system).empty();
        })) {
        text += "neither WAYLAND_DISPLAY nor DISPLAY is set";
    } else {
        for (std::size_t i = 0; i < tried.size(); ++i) {
            text += (i == 0 ? "" : ", and ") + what_was_found(tried[i], display_of(tried[i]));
        }
    }
    text += "; start Palvenor in a desktop session, or set ";
    text += tried.size() == 1 ? std::string(tried[0].variable) : "WAYLAND_DISPLAY or DISPLAY";
    text += " to a display server that is running";
    if (!variables.backends.empty()) {
        text += " (GDK_BACKEND is \"" + variables.backends + "\")";
    }
    return text;
}

} // namespace palvenor
