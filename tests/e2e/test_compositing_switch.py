# SPDX-License-Identifier: MIT
"""Where the view composites only while the page moves, switching between the
two modes shows no blank and no stale frame, at rest and while the page
scrolls. One column of the window is read from the screen, over and over,
while the mode switches: the page is a stack of bands, each of one colour of
its own, so every read tells which part of the page the view shows, or that
it shows something that is no part of it. The page tells each switch through
the (-webkit-transform-3d) media query, which holds only while the view
composites. A compositing mode that the user sets wins over the switching.
Runs the test program built to switch (palvenor-e2e-switching); on a machine
with a GPU the view always composites and the tests are skipped."""

import threading
import time
import unittest
from pathlib import Path

from harness import HarnessTestCase, html_page, program_path
from harness.screen_column import ScreenColumn

BANDS = 240
BAND_HEIGHT = 50
WHEEL_CLICKS = 40
# Past the warm-up and the quiet period after a short scroll, had either come.
MOVING_AND_SETTLED = 3.5


def band_colour(band):
    return (40 + band * 37 % 200, 40 + band * 91 % 200, band)


PAGE = html_page(
    "".join(f"<div style='height:{BAND_HEIGHT}px;background:rgb{band_colour(band)}'></div>"
            for band in range(BANDS)) + """
    <script>
    const composited = matchMedia('(-webkit-transform-3d)')
    let last = null
    function frame () {
      if (composited.matches !== last) {
        last = composited.matches
        report('mode', { composited: last, y: scrollY })
      }
      requestAnimationFrame(frame)
    }
    addEventListener('load', () => {
      report('view', { height: innerHeight, y: scrollY })
      requestAnimationFrame(frame)
    })
    </script>""",
    head="<style>html,body{margin:0}</style>")

BAND_OF_COLOUR = {band_colour(band): band for band in range(BANDS)}


def shown_position(column):
    """The page's scroll position that a column of the view shows, or None
    where a pixel is no band's colour: a blank or foreign frame."""
    bands = [BAND_OF_COLOUR.get(pixel) for pixel in column]
    if None in bands:
        return None
    first = bands[0]
    rows_of_first = next((row for row, band in enumerate(bands) if band != first), len(bands))
    if rows_of_first == len(bands) or bands[rows_of_first] != first + 1:
        return None
    return first * BAND_HEIGHT + BAND_HEIGHT - rows_of_first


def has_render_node():
    return any(Path("/dev/dri").glob("renderD*")) if Path("/dev/dri").is_dir() else False


class ColumnWatch:
    """Reads the column on a thread of its own, keeping what each read showed."""

    def __init__(self, column):
        self.column = column
        self.shown = []
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._run, daemon=True)
        self._thread.start()

    def _run(self):
        while not self._stop.is_set():
            self.shown.append(shown_position(self.column.read()))

    def stop(self):
        self._stop.set()
        self._thread.join()
        return self.shown


class CompositingSwitchTest(HarnessTestCase):
    routes = {"palvenor.test/": PAGE}

    def setUp(self):
        if has_render_node():
            self.skipTest("this machine has a render node: the view composites for good")
        super().setUp()
        self.program = program_path().with_name("palvenor-e2e-switching")
        if not self.program.exists():
            self.skipTest(f"{self.program} is not built")

    def start_switching(self, environment=None):
        """Starts the switching program; its window focused, the column of its view ready."""
        self.app = self.start_app([self.program], environment)
        view = self.service.wait_for_report("view")
        window = self.x.wait_for_window(name="^Palvenor$")
        geometry = self.focused_window_geometry(window)
        self.centre = (geometry.x + geometry.width // 2, geometry.y + geometry.height // 2)
        # The view fills the window below the menu bar; the overlay scrollbar
        # stays at its right edge.
        bottom = geometry.y + geometry.height
        self.column = ScreenColumn(self.session.display, self.centre[0], bottom - view["height"],
                                   bottom)
        self.addCleanup(self.column.close)

    def wheel(self, clicks):
        self.x._run("xdotool", "mousemove", str(self.centre[0]), str(self.centre[1]), "click",
                    "--repeat", str(clicks), "--delay", "30", "5", timeout=30)

    def mode_reports(self):
        return [report.value for report in self.service.reports("mode")]

    def wait_for_mode(self, composited, after):
        """Waits until the page reports `composited` after its `after` first reports."""
        return self.service.wait_for(
            lambda: next((mode for mode in self.mode_reports()[after:]
                          if mode["composited"] is composited), None),
            30, f"the page never reported composited={composited}")

    def assertWholeFrames(self, shown, what):
        blank = sum(1 for position in shown if position is None)
        self.assertGreater(len(shown), 100, f"too few reads of the screen {what}")
        self.assertEqual(blank, 0, f"{blank} of {len(shown)} reads {what} showed no page")

    def test_no_blank_or_stale_frame_while_the_mode_switches(self):
        self.start_switching()
        # At rest: painted at first, the view composites once a second after the
        # load and paints again a second later, the page never moving.
        watch = ColumnWatch(self.column)
        self.wait_for_mode(False, 0)
        self.wait_for_mode(True, 0)
        at_rest = len(self.mode_reports())
        self.wait_for_mode(False, at_rest)
        shown = watch.stop()
        self.assertWholeFrames(shown, "at rest")
        self.assertEqual(set(shown), {0}, "the page moved or showed another part at rest")

        # Scrolling: the wheel makes it composite; once still, it paints again.
        before = len(self.mode_reports())
        watch = ColumnWatch(self.column)
        self.wheel(WHEEL_CLICKS)
        self.wait_for_mode(True, before)
        painted = self.wait_for_mode(False, before)
        shown = watch.stop()
        self.assertWholeFrames(shown, "while scrolling")
        backwards = [(a, b) for a, b in zip(shown, shown[1:]) if b < a]
        self.assertEqual(backwards, [], "an older part of the page showed again")
        self.assertGreater(shown[-1], 0, "the page did not scroll")
        self.assertEqual(shown[-1], painted["y"], "the view shows another part than the page")

    def test_the_users_choice_of_compositing_wins(self):
        # With the engine's compositing chosen, the view composites from the
        # first frame and never switches: not at the warm-up, nor after a scroll.
        # (Compositing turned off by the user the engine enforces itself.)
        self.start_switching({"WEBKIT_DISABLE_COMPOSITING_MODE": "0"})
        watch = ColumnWatch(self.column)
        self.wheel(10)
        # Long enough for a switch and the switch back, had there been one.
        time.sleep(MOVING_AND_SETTLED)
        shown = watch.stop()
        self.assertGreater(shown[-1] or 0, 0, "the page did not scroll")
        self.assertEqual([mode["composited"] for mode in self.mode_reports()], [True])

if __name__ == "__main__":
    unittest.main()
