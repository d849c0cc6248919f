# SPDX-License-Identifier: MIT
"""The web view composites with the GPU only where there is one; a compositing
mode that the user sets wins. The page sees the mode through the
(-webkit-transform-3d) media query, which holds only with accelerated
compositing."""

import unittest
from pathlib import Path

from harness import HarnessTestCase, html_page

PAGE = html_page("<script>report('composited', matchMedia('(-webkit-transform-3d)').matches)"
                 "</script>")


def has_render_node():
    return any(Path("/dev/dri").glob("renderD*")) if Path("/dev/dri").is_dir() else False


class CompositingTest(HarnessTestCase):
    routes = {"palvenor.test/": PAGE}

    def composited(self, environment):
        """What the page of one run of the program reports."""
        before = len(self.service.reports("composited"))
        app = self.start_app(extra_environment=environment)
        try:
            return self.service.wait_for(
                lambda: self.service.reports("composited")[before:], 60,
                "no report of the page")[0].value
        finally:
            app.stop()

    def test_without_a_render_node_the_page_is_not_composited(self):
        if has_render_node():
            self.skipTest("this machine has a render node: its GL renderer decides")
        self.assertIs(self.composited({}), False)

    def test_the_users_choice_wins(self):
        for value, composited in [("0", True), ("1", False)]:
            with self.subTest(WEBKIT_DISABLE_COMPOSITING_MODE=value):
                self.assertIs(self.composited({"WEBKIT_DISABLE_COMPOSITING_MODE": value}),
                              composited)


if __name__ == "__main__":
    unittest.main()
