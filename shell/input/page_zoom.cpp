// SPDX-License-Identifier: MIT
#include "shell/input/page_zoom.h"

#include <algorithm>
#include <cmath>
#include <ranges>

namespace palvenor {

namespace {

// Levels are compared with some room for the engine's rounding of a level it
// was given.
constexpr double same_level = 0.001;

} // namespace

double zoom_level_above(double level) {
    const auto* above =
        std::ranges::find_if(zoom_levels, [&](double step) { return step > level + same_level; });
    return above != zoom_levels.end() ? *above : zoom_levels.back();
}

double zoom_level_below(double level) {
    const auto below = std::ranges::find_if(zoom_levels | std::views::reverse,
                                            [&](double step) { return step < level - same_level; });
    return below != (zoom_levels | std::views::reverse).end() ? *below : zoom_levels.front();
}

int ScrollZoom::steps_for(double delta_y) {
    // A turn of direction drops what the other direction had gathered.
    if ((pending_ < 0) != (delta_y < 0)) {
        pending_ = 0;
    }
    pending_ += delta_y;
    const double whole = std::trunc(pending_);
    pending_ -= whole;
    return -static_cast<int>(whole);
}

} // namespace palvenor
