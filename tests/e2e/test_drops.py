# SPDX-License-Identifier: MIT
"""Drags onto the window in the real engine: the host takes every drag, of
files or of anything else, so the page's own drag-and-drop handling sees
nothing and a dropped file never replaces the page. The drags come from a
small helper window (palvenor-drag-source, built beside the test program),
driven with xdotool; the helper tells whether its drop was taken."""

import subprocess
import unittest

from harness import HarnessTestCase, html_page, program_path

HELPER = program_path().parent / "palvenor-drag-source"
# The helper's window sits at the top-left corner of the screen, 200 x 150.
HELPER_POINT = (100, 75)

# Records every drag event it could see, anywhere, and reports them.
WATCHING_PAGE = html_page("""
    <div style="position:fixed;inset:0"></div>
    <script>
      var seen = [];
      for (var type of ['dragenter', 'dragover', 'dragleave', 'drop', 'dragend']) {
        for (var target of [window, document]) {
          target.addEventListener(type, function (event) {
            seen.push(event.type);
            // A page that wants drops says so by preventing the default.
            event.preventDefault();
          }, true);
        }
      }
      // Keys go in the same list: one seen after a drag comes after its events.
      window.addEventListener('keydown', function (event) { seen.push(event.key); });
      window.addEventListener('pageshow', function () { report('shown', location.href); });
      setInterval(function () {
        if (seen.length) { report('seen', seen); seen = []; }
      }, 200);
    </script>
    """)


class DropTestCase(HarnessTestCase):
    routes = {"palvenor.test/": WATCHING_PAGE}

    def setUp(self):
        super().setUp()
        if not HELPER.exists():
            self.fail(f"{HELPER} is missing: build the palvenor-drag-source target")
        self.dropped = self.home.path / "dropped file.txt"
        self.dropped.write_text("dropped")
        self.app = self.start_app()
        self.service.wait_for_report("shown")
        self.window = self.x.wait_for_window(name="^Palvenor$")
        self.window_geometry = self.x.geometry(self.window)

    def start_helper(self, *offer):
        helper = self.start_app(command=[HELPER, *offer])
        self.service.wait_for(lambda: "ready" in helper.stdout(), 30, "the helper did not start")
        return helper

    def drag(self, to, release_at=None):
        """Presses on the helper, moves in steps to `to` (screen position) and
        a little around it, then releases there or at `release_at`."""
        moves = [(HELPER_POINT[0] + 20, HELPER_POINT[1] + 15), (300, 180), to,
                 (to[0] + 20, to[1] + 10), (to[0] + 40, to[1] + 20)]
        if release_at:
            moves += [(to[0] + 20, to[1] + 10), release_at]
        command = ["xdotool", "mousemove", "--sync", *map(str, HELPER_POINT), "sleep", "0.3",
                   "mousedown", "1"]
        for x, y in moves:
            command += ["sleep", "0.3", "mousemove", str(x), str(y)]
        command += ["sleep", "0.5", "mouseup", "1"]
        subprocess.run(command, env={"DISPLAY": self.x.display, "PATH": "/usr/bin:/bin"},
                       timeout=30, check=True)

    def a_point_on_the_page(self):
        geometry = self.window_geometry
        return (geometry.x + geometry.width // 2, geometry.y + geometry.height // 2)

    def assertDragEnds(self, helper, outcome):
        self.service.wait_for(lambda: "ended" in helper.stdout(), 30, "the drag did not end")
        self.assertEqual(helper.stdout().split(), ["ready", outcome, "ended"])

    def assertPageSawNothingAndStayed(self):
        # A key after the drag: the page sees it after any event of the drag.
        self.x.key("x", window=self.window)
        self.service.wait_for(lambda: self.service.reports("seen"), 30, "the page saw no key")
        self.assertEqual([report.value for report in self.service.reports("seen")], [["x"]])
        self.assertEqual([report.value for report in self.service.reports("shown")],
                         ["http://palvenor.test/"])
        self.assertEqual(len(self.service.requests(host="palvenor.test", path="/")), 1)
        self.assertOpenerCalls([])
        self.assertTrue(self.app.running())


class FileDropTest(DropTestCase):
    def test_dropped_files_are_taken_and_the_page_sees_nothing(self):
        helper = self.start_helper("files", str(self.dropped), str(self.home.path / "b #2.png"))
        self.drag(self.a_point_on_the_page())
        self.assertDragEnds(helper, "accepted")
        self.assertPageSawNothingAndStayed()

    def test_a_drag_that_leaves_again_is_not_dropped_and_the_page_sees_nothing(self):
        helper = self.start_helper("files", str(self.dropped))
        # Released over the bare screen, below the window.
        geometry = self.window_geometry
        self.drag(self.a_point_on_the_page(),
                  release_at=(geometry.x + 50, geometry.y + geometry.height + 60))
        self.assertDragEnds(helper, "refused")
        self.assertPageSawNothingAndStayed()


class TextDropTest(DropTestCase):
    def test_a_dragged_text_is_taken_too(self):
        helper = self.start_helper("text", "some text")
        self.drag(self.a_point_on_the_page())
        self.assertDragEnds(helper, "accepted")
        self.assertPageSawNothingAndStayed()


if __name__ == "__main__":
    unittest.main()
