# SPDX-License-Identifier: MIT
"""The menu bar's Help, which has no entries: a click on it opens nothing."""

import unittest

from harness import HarnessTestCase, html_page

PAGE_COLOUR = (0x2e, 0x8b, 0x57)

# A coloured page, on which any box would show, that reports each key it gets.
HOME = html_page(f"""
    <style>html, body {{ margin: 0; height: 100%; background: rgb{PAGE_COLOUR}; }}</style>
    <script>
      window.addEventListener('keydown', function (event) {{ report('key', event.key); }});
      report('home', true);
    </script>
""")

# The rows of the menu bar's titles, below the window's top.
TITLE_ROWS = range(4, 20)


def title_spans(image, geometry):
    """The menu bar's titles as (left, right) screen columns, from left to
    right: runs of columns with dark text, split where a wide gap is."""
    inked = [x for x in range(geometry.x, geometry.x + geometry.width)
             if any(sum(image.pixel(x, geometry.y + row)) < 300 for row in TITLE_ROWS)]
    spans = []
    for x in inked:
        if spans and x - spans[-1][1] <= 8:
            spans[-1][1] = x
        else:
            spans.append([x, x])
    return spans


class HelpMenuTest(HarnessTestCase):
    routes = {"palvenor.test/": HOME}

    def window_pixels(self, image, geometry):
        return [[image.pixel(x, y) for x in range(geometry.x, geometry.x + geometry.width)]
                for y in range(geometry.y, geometry.y + geometry.height)]

    def test_help_clicked_opens_no_box(self):
        self.start_app()
        self.service.wait_for_report("home")
        window = self.x.wait_for_window(name="^Palvenor$")
        self.x.focus(window)
        geometry = self.x.geometry(window)
        before = self.x.wait_for_colour(PAGE_COLOUR, geometry, self.home.path / "before.png",
                                        share=0.9)
        # Palvenor, File, Edit, View, Window and Help: Help is the last.
        spans = title_spans(before, geometry)
        self.assertEqual(len(spans), 6, spans)
        help_left, help_right = spans[-1]
        self.x.click((help_left + help_right) // 2, geometry.y + TITLE_ROWS[len(TITLE_ROWS) // 2])

        # The pointer leaves the bar, which shows the title it hovers.
        self.x.move(geometry.x + geometry.width // 2, geometry.y + geometry.height // 2)
        # An open menu would take the keyboard: the page getting a key after
        # the click shows that none opened, and that the click is done with.
        # A menu would take "x" and close on Escape, so that the page's first
        # key would be "y", which tells at once.
        self.x.key("x Escape y", window=window)
        self.assertEqual(self.service.wait_for_report("key"), "x")
        after = self.x.screenshot(self.home.path / "after.png")
        self.assertTrue(self.window_pixels(after, geometry) == self.window_pixels(before, geometry),
                        "the window changed after the click on Help: see after.png")


if __name__ == "__main__":
    unittest.main()
