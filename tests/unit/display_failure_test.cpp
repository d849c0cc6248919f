// SPDX-License-Identifier: MIT
#include "shell/linux/display_failure.h"

#include <gtest/gtest.h>

#include <vector>

namespace palvenor {
namespace {

// Pins the full text shown when no display can be opened, for different settings of the display
// variables. Each case fills in the variables and the whole expected message, which first says
// what was tried and then what to set. The test passes the variables in directly, so the result
// does not hang on the session it runs in.
struct DisplayCase {
    const char* name;
    // A member the case does not name keeps its default, which the messages report as not set.
    DisplayVariables variables;
    std::string description;
};

TEST(NoDisplayDescription, SaysWhichDisplayWasTriedAndHowToGiveOne) {
    // Shared start of the advice. Each case adds the variables worth setting: both by default, but
    // only DISPLAY when GDK_BACKEND is "x11", since a Wayland display would not be tried then. The
    // last case has other advice, because no display variable helps there.
    const std::string fix = "start Palvenor in a desktop session, or set ";
    const std::vector<DisplayCase> cases = {
        {"nothing set",
         {},
         "cannot open a display: neither WAYLAND_DISPLAY nor DISPLAY is set; " + fix +
             "WAYLAND_DISPLAY or DISPLAY to a display server that is running"},
        {"a Wayland socket that does not exist",
         {.wayland_display = "wayland-77"},
         "cannot open a display: the Wayland display \"wayland-77\" (WAYLAND_DISPLAY) accepts "
         "no connection, and DISPLAY is not set; " +
             fix + "WAYLAND_DISPLAY or DISPLAY to a display server that is running"},
        {"an X server that is not there",
         {.x11_display = ":77"},
         "cannot open a display: WAYLAND_DISPLAY is not set, and the X11 display \":77\" "
         "(DISPLAY) accepts no connection; " +
             fix + "WAYLAND_DISPLAY or DISPLAY to a display server that is running"},
        {"both named, neither there",
         {.wayland_display = "wayland-77", .x11_display = ":77"},
         "cannot open a display: the Wayland display \"wayland-77\" (WAYLAND_DISPLAY) accepts "
         "no connection, and the X11 display \":77\" (DISPLAY) accepts no connection; " +
             fix + "WAYLAND_DISPLAY or DISPLAY to a display server that is running"},
        // GTK tries only the systems GDK_BACKEND names.
        {"X11 only, a Wayland display aside",
         {.backends = "x11", .wayland_display = "wayland-0", .x11_display = ":77"},
         "cannot open a display: the X11 display \":77\" (DISPLAY) accepts no connection; " + fix +
             "DISPLAY to a display server that is running (GDK_BACKEND is \"x11\")"},
        {"Wayland only, nothing set",
         {.backends = "wayland"},
         "cannot open a display: WAYLAND_DISPLAY is not set; " + fix +
             "WAYLAND_DISPLAY to a display server that is running (GDK_BACKEND is \"wayland\")"},
        {"any, then X11 again",
         {.backends = "*,x11", .x11_display = ":77"},
         "cannot open a display: WAYLAND_DISPLAY is not set, and the X11 display \":77\" "
         "(DISPLAY) accepts no connection; " +
             fix +
             "WAYLAND_DISPLAY or DISPLAY to a display server that is running (GDK_BACKEND is "
             "\"*,x11\")"},
        {"no system it can use",
         {.backends = "broadway", .x11_display = ":0"},
         "cannot open a display: GDK_BACKEND \"broadway\" names no display system the program "
         "can use; unset it, or name wayland or x11 in it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The whole string is compared, so a change to the wording must be made in these cases
        // too.
        EXPECT_EQ(no_display_description(c.variables), c.description);
    }
}

} // namespace
} // namespace palvenor
