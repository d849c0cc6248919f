// SPDX-License-Identifier: MIT
#pragma once

#include <array>

namespace palvenor {

// The zoom levels the zoom keys step through, as browsers offer them; 1.0 is
// the page's own size. The window keeps its level until the program ends and
// stores it nowhere.
inline constexpr std::array zoom_levels{0.5,  0.67, 0.75, 0.8, 0.9, 1.0, 1.1,
                                        1.25, 1.5,  1.75, 2.0, 2.5, 3.0};

// The next level above `level` (the largest stays the largest), and the next
// below it (the smallest stays the smallest). A level between two steps goes
// to the nearer step in that direction.
double zoom_level_above(double level);
double zoom_level_below(double level);

// Turns Control-scroll into zoom steps. A wheel scrolls in whole steps of 1;
// a touchpad scrolls in small fractions, which add up until they make one.
class ScrollZoom {
public:
    // `delta_y` as the windowing system reports it: negative when the content
    // would move down (scrolling up, away from the user), which zooms in.
    // The number of levels to go up (positive) or down (negative).
    int steps_for(double delta_y);

private:
    double pending_ = 0;
};

} // namespace palvenor
