// SPDX-License-Identifier: MIT
#include "shell/input/page_zoom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace palvenor {
namespace {

// Covers the fixed table of zoom levels, the two functions that step to a neighbouring level, and
// the object that turns scroll deltas into whole steps. The level functions take a plain number
// and return the next level. ScrollZoom is fed a sequence instead, because its answer also depends
// on the fraction left by earlier deltas.
TEST(PageZoom, StepsUpAndDownThroughTheLevels) {
    // At the ends the level stays put: above 3.0 is 3.0, below 0.5 is 0.5. 1.0999999 counts as
    // 1.1, so one step up gives 1.25 and not 1.1.
    const std::vector<std::tuple<double, double, double>> cases = {
        // level, above, below
        {1.0, 1.1, 0.9},
        {0.5, 0.67, 0.5},
        {3.0, 3.0, 2.5},
        {1.25, 1.5, 1.1},
        // Between two steps: the nearer one in each direction.
        {1.3, 1.5, 1.25},
        // The engine's rounding of a level it was given.
        {1.0999999, 1.25, 1.0},
        // Outside the range: back into it.
        {0.3, 0.5, 0.5},
        {5.0, 3.0, 3.0},
    };
    for (const auto& [level, above, below] : cases) {
        SCOPED_TRACE(level);
        EXPECT_DOUBLE_EQ(zoom_level_above(level), above);
        EXPECT_DOUBLE_EQ(zoom_level_below(level), below);
    }
}

TEST(PageZoom, TheWholeRangeFromHalfToThreeTimesInOrder) {
    EXPECT_DOUBLE_EQ(zoom_levels.front(), 0.5);
    EXPECT_DOUBLE_EQ(zoom_levels.back(), 3.0);
    EXPECT_NE(std::ranges::find(zoom_levels, 1.0), zoom_levels.end());
    EXPECT_TRUE(std::ranges::is_sorted(zoom_levels));
    // From the page's size, every level is reached in each direction.
    std::vector<double> up = {1.0};
    while (up.back() < zoom_levels.back()) {
        up.push_back(zoom_level_above(up.back()));
    }
    std::vector<double> down = {1.0};
    while (down.back() > zoom_levels.front()) {
        down.push_back(zoom_level_below(down.back()));
    }
    // Both lists start with 1.0, hence the minus one. A skipped level would make the sum too
    // small.
    EXPECT_EQ(up.size() + down.size() - 1, zoom_levels.size());
}

TEST(ScrollZoom, WheelStepsAtOnceTouchpadFractionsAddUp) {
    struct Case {
        const char* name;
        std::vector<double> deltas;
        std::vector<int> steps;
    };
    // A negative delta zooms in. Deltas of 0.4 reach 1.2 at the third, which gives -1 and leaves
    // 0.2. In the last case a plain sum would reach 1.1 and step.
    const std::vector<Case> cases = {
        {"wheel up zooms in", {-1, -1}, {1, 1}},
        {"wheel down zooms out", {1}, {-1}},
        {"fractions add up to one step", {0.4, 0.4, 0.4, 0.4}, {0, 0, -1, 0}},
        {"a fast flick gives several", {-2.5, -0.5}, {2, 1}},
        {"a turn drops the other direction's share", {0.8, -0.5, 0.8}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScrollZoom zoom;
        std::vector<int> steps;
        for (double delta : c.deltas) {
            steps.push_back(zoom.steps_for(delta));
        }
        EXPECT_EQ(steps, c.steps);
    }
}

} // namespace
} // namespace palvenor
