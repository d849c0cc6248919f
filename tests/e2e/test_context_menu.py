# SPDX-License-Identifier: MIT
"""The page's context menu, read from the program's AT-SPI tree: the engine's
own entries stay, but none that would open something in a new window, which
the program never makes."""

import unittest

from harness import Response, html_page
from harness.accessibility import AccessibleTestCase, find

# Where the page puts what is clicked, in page pixels from its top-left corner.
LINKED_IMAGE = (100, 100)
FRAME = (500, 100)
SIZE = (200, 150)
# The menu bar lies above the page.
MENU_BAR_HEIGHT = 60

SQUARE = Response('<svg xmlns="http://www.w3.org/2000/svg" width="200" height="150">'
                  '<rect width="200" height="150" fill="#c03a2b"/></svg>',
                  content_type="image/svg+xml")

HOME = html_page(f"""
<a href="/next" style="position:fixed;left:{LINKED_IMAGE[0]}px;top:{LINKED_IMAGE[1]}px">
  <img src="/square.svg" width="{SIZE[0]}" height="{SIZE[1]}"></a>
<iframe src="/inner" width="{SIZE[0]}" height="{SIZE[1]}"
  style="position:fixed;left:{FRAME[0]}px;top:{FRAME[1]}px"></iframe>
<script>addEventListener('load', () => report('home', true));</script>
""", head="<style>body{margin:0}</style>")


class ContextMenuTest(AccessibleTestCase):
    routes = {
        "palvenor.test/": HOME,
        "palvenor.test/inner": "<p>inner</p>",
        "palvenor.test/next": "<p>next</p>",
        "palvenor.test/square.svg": SQUARE,
    }

    def menu_entries(self, app, window, place):
        """The names of the context menu's entries after a right click in the
        middle of `place`, then closes the menu."""
        geometry = self.focused_window_geometry(window)
        self.x.click(geometry.x + place[0] + SIZE[0] // 2,
                     geometry.y + MENU_BAR_HEIGHT + place[1] + SIZE[1] // 2, button=3)

        def showing_entries(tree):
            # The menu is a window of its own; the menu bar's items are not in one.
            return [node["name"] for menu in find(tree, "window")
                    if "showing" in menu["states"]
                    for node in find(menu, "menu item") if "showing" in node["states"]]

        tree = self.bus.wait_for(app, showing_entries, "context menu")
        self.x.key("Escape")
        self.bus.wait_for(app, lambda tree: not showing_entries(tree), "closed context menu")
        return showing_entries(tree)

    def test_no_entry_opens_a_new_window(self):
        app = self.start_accessible()
        window = self.x.wait_for_window(name="^Palvenor$")
        self.service.wait_for_report("home")
        for what, place, expected in [
            ("linked image", LINKED_IMAGE, ["Open Link", "Copy Link Location", "Copy Image"]),
            ("frame", FRAME, ["Reload"]),
        ]:
            with self.subTest(what):
                entries = self.menu_entries(app, window, place)
                for entry in expected:
                    self.assertIn(entry, entries)
                self.assertEqual([entry for entry in entries if "New Window" in entry], [])
        self.assertTrue(app.running())


if __name__ == "__main__":
    unittest.main()
