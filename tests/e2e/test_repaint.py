# SPDX-License-Identifier: MIT
"""What a menu or a dialog covered shows the page again once it has gone, with
accelerated compositing and without: each menu of the menu bar, the page's
context menu, the About dialog and the file chooser, over a page of one colour."""

import unittest

from harness import Geometry, HarnessTestCase, html_page
from harness.waiting import wait_for

PAGE_COLOUR = (0xc0, 0x3a, 0x2b)
# Help has no entries and opens nothing (test_help_menu.py).
MENUS = ["Palvenor", "File", "Edit", "View", "Window"]

# One colour everywhere; a click anywhere opens the file chooser.
ONE_COLOUR = html_page(
    """
    <label for="input" style="position:fixed;inset:0;display:block"></label>
    <input id="input" type="file" style="display:none">
    <script>report('home', true);</script>
    """,
    head="<style>html,body{margin:0;height:100%;background:#c03a2b}</style>")


class RepaintChecks:
    """The checks, run once per compositing mode (WEBKIT_DISABLE_COMPOSITING_MODE
    set by the user wins over the program's own choice)."""

    routes = {"palvenor.test/": ONE_COLOUR}
    disable_compositing = None

    def setUp(self):
        super().setUp()
        self.app = self.start_app(
            extra_environment={"WEBKIT_DISABLE_COMPOSITING_MODE": self.disable_compositing})
        self.service.wait_for_report("home")
        self.window = self.x.wait_for_window(name="^Palvenor$")
        self.page = self.page_area()

    def screenshot_path(self):
        return self.home.path / "screen.png"

    def page_area(self):
        """The web view's part of the window: below the menu bar, which has
        another colour."""
        window = self.x.geometry(self.window)
        image = self.x.wait_for_colour(PAGE_COLOUR, window, self.screenshot_path(), share=0.9)
        middle = window.x + window.width // 2
        top = next(y for y in range(window.y, window.y + window.height)
                   if image.share_of(PAGE_COLOUR, Geometry(middle, y, 1, 1)) == 1.0)
        return Geometry(window.x, top, window.width, window.y + window.height - top)

    def assertPageWhole(self):
        """The page's colour everywhere in the web view; the ghost of a
        rectangle that nothing repaints never goes, so this fails on one."""
        self.x.wait_for_colour(PAGE_COLOUR, self.page, self.screenshot_path(), share=1.0,
                               timeout=15)

    def wait_until_drawn(self, window):
        """Waits until `window` (a menu or dialog) shows over the page."""
        geometry = self.x.geometry(window)
        wait_for(None, lambda: self.x.screenshot(self.screenshot_path()).share_of(
            PAGE_COLOUR, geometry) <= 0.5, 30,
            lambda: f"{self.x.title(window)!r} at {geometry} was not drawn", poll=0.2)

    def other_windows(self):
        """The program's visible windows besides the main one: menus and dialogs."""
        return [window for window in self.x.search(pid=self.app.pid) if window != self.window]

    def wait_for_other_window(self, accept=lambda window: True):
        return wait_for(None, lambda: [window for window in self.other_windows() if accept(window)],
                        30, lambda: f"no other window opened; there are {self.other_windows()}",
                        poll=0.2)[0]

    def wait_for_no_other_window(self):
        wait_for(None, lambda: not self.other_windows(), 30,
                 lambda: f"windows still open: {self.other_windows()}", poll=0.2)

    def open_menu(self, index):
        """Opens the menu bar's first menu, then moves right `index` times; each
        menu opens under its title, right of the one before."""
        self.x.key("F10", window=self.window)
        menu = self.wait_for_other_window()
        for _ in range(index):
            left = self.x.geometry(menu).x
            self.x.key("Right")
            menu = self.wait_for_other_window(lambda window: self.x.geometry(window).x > left)
        self.wait_until_drawn(menu)

    def close_with_escape(self, window=None):
        self.x.key("Escape", window=window)
        self.wait_for_no_other_window()

    def test_each_menu_of_the_menu_bar(self):
        for index, menu in enumerate(MENUS):
            with self.subTest(menu=menu):
                # The next menu replaces the one before, which may be larger.
                self.open_menu(index)
                self.close_with_escape()
                self.assertPageWhole()
        self.assertTrue(self.app.running())

    def test_the_context_menu_of_the_page(self):
        self.focused_window_geometry(self.window)
        self.x.click(self.page.x + 200, self.page.y + 150, button=3)
        self.wait_until_drawn(self.wait_for_other_window())
        self.close_with_escape()
        self.assertPageWhole()

    def test_the_about_dialog(self):
        # The first item of the first menu.
        self.open_menu(0)
        self.x.key("Down")
        self.x.key("Return")
        dialog = self.wait_for_other_window(
            lambda window: self.x.title(window) == "About Palvenor")
        self.wait_until_drawn(dialog)
        self.close_with_escape(dialog)
        self.assertPageWhole()

    def test_the_file_chooser(self):
        self.focused_window_geometry(self.window)
        self.x.click(self.page.x + 300, self.page.y + 300)
        chooser = self.wait_for_other_window()
        self.wait_until_drawn(chooser)
        self.close_with_escape(chooser)
        self.assertPageWhole()


class AcceleratedCompositingTest(RepaintChecks, HarnessTestCase):
    disable_compositing = "0"


class CompositingOffTest(RepaintChecks, HarnessTestCase):
    disable_compositing = "1"


if __name__ == "__main__":
    unittest.main()
