# SPDX-License-Identifier: MIT
"""The program on a Wayland desktop (weston, nested in the test's X display),
with no X display of its own: it starts, shows its status page, finds,
reloads, keeps one window on a second launch and quits with status 0, and
writes no warning of its own."""

import re
import unittest

from harness import html_page
from harness.accessibility import AccessibleTestCase, find
from harness.processes import program_lines
from harness.proxy_gate import ProxyGate
from harness.status_page import LIGHT_BACKGROUND, LIGHT_BUTTON
from harness.wayland import NestedWeston

PAGE_COLOUR = (0x33, 0x99, 0x66)
HOME = html_page(
    "<p>A needle in the page.</p>"
    "<script>report('home', location.href);"
    "document.addEventListener('selectionchange', () =>"
    " report('selection', String(getSelection())));</script>",
    head="<style>body { background: #339966; }</style>")

def own_warnings(stderr):
    """The warning and critical lines of the program itself."""
    return [line for line in program_lines(stderr) if re.search(r"\b(WARNING|CRITICAL)\b", line)]


# Windows are counted in the accessibility tree: on Wayland no X client can
# list them.
class WaylandTest(AccessibleTestCase):
    routes = {"palvenor.test/": HOME}

    def setUp(self):
        super().setUp()
        self.weston = NestedWeston(self.session, self.x)
        self.addCleanup(self.weston.close)
        self.geometry = self.x.geometry(self.weston.window)
        self.gate = ProxyGate(self.service.port)
        self.addCleanup(self.gate.close)

    def start(self):
        return self.start_accessible(extra_environment={**NestedWeston.client_environment(),
                                                        **self.gate.environment()})

    def wait_for_colour(self, colour, name):
        return self.x.wait_for_colour(colour, self.geometry, self.home.path / f"{name}.png",
                                      share=0.5, timeout=60)

    def frames(self, app):
        tree = self.bus.wait_for(app, lambda tree: find(tree, "frame"), "window")
        return [frame["name"] for frame in find(tree, "frame")]

    def test_start_status_page_find_reload_second_launch_and_quit(self):
        self.gate.refuse()
        app = self.start()
        image = self.wait_for_colour(LIGHT_BACKGROUND, "status-page")
        self.assertGreater(image.share_of(LIGHT_BUTTON, self.geometry), 0.001)

        # The status page's button has the focus: Enter tries again.
        self.gate.open()
        self.x.key("Return", window=self.weston.window)
        self.service.wait_for_report("home", timeout=60)
        self.wait_for_colour(PAGE_COLOUR, "home")

        self.x.key("ctrl+f", window=self.weston.window)
        self.bus.wait_for(app, lambda tree: [entry for entry in find(tree, "text")
                                             if {"showing", "focused"} <= set(entry["states"])],
                          "open find bar")
        self.x.type("needle")
        self.service.wait_for(
            lambda: "needle" in [report.value for report in self.service.reports("selection")],
            30, "Control-F found nothing")
        self.x.key("Escape", window=self.weston.window)

        loads = len(self.service.reports("home"))
        self.x.key("F5", window=self.weston.window)
        self.service.wait_for(lambda: len(self.service.reports("home")) > loads, 30,
                              "F5 did not reload")

        second = self.start()
        self.assertEqual(second.wait(timeout=30), 0)
        self.assertEqual(self.frames(app), ["Palvenor"])

        self.x.key("ctrl+q", window=self.weston.window)
        self.assertEqual(app.wait(timeout=30), 0)
        for run in (app, second):
            self.assertEqual(own_warnings(run.stderr()), [])


if __name__ == "__main__":
    unittest.main()
