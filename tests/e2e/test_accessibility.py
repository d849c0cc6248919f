# SPDX-License-Identifier: MIT
"""What a screen reader reaches, read from the program's AT-SPI tree on the
test's session bus: the window, its menus, the page's content, the find bar
and the status page's button, which the tree can press."""

import unittest

from harness import html_page
from harness.accessibility import AccessibleTestCase, find
from harness.proxy_gate import ProxyGate

MENU_TITLES = ["Palvenor", "File", "Edit", "View", "Window", "Help"]

HOME = html_page(
    "<h1>Welcome to the service</h1><p><a href='/next'>Read the next page</a></p>"
    "<p>Some words to find: needle, needle.</p>"
    "<script>report('home', location.href)</script>")


def menu_titles(tree):
    bars = find(tree, "menu bar")
    return [menu["name"] for menu in bars[0]["children"]] if len(bars) == 1 else []


class AccessibilityCase(AccessibleTestCase):
    def start_window(self, extra_environment=None):
        app = self.start_accessible(extra_environment=extra_environment)
        return app, self.x.wait_for_window(name="^Palvenor$")


class WindowTreeTest(AccessibilityCase):
    routes = {"palvenor.test/": HOME}

    def test_the_window_its_menus_the_page_and_the_find_bar_are_in_the_tree(self):
        app, window = self.start_window()
        self.service.wait_for_report("home")
        tree = self.bus.wait_for(
            app, lambda tree: find(tree, "link", "Read the next page"), "page content")

        frames = [child for child in tree["children"] if child["role"] == "frame"]
        self.assertEqual([frame["name"] for frame in frames], ["Palvenor"])
        self.assertEqual(menu_titles(tree), MENU_TITLES)
        self.assertEqual([node["name"] for node in find(tree, "heading")],
                         ["Welcome to the service"])
        # Every control says what it is for (hidden ones reach no one).
        for role in ("push button", "toggle button", "menu item", "menu"):
            with self.subTest(role=role):
                self.assertEqual([node for node in find(tree, role)
                                  if "visible" in node["states"] and not node["name"]], [])

        # The find bar's entry is reachable once the bar is open, and has the focus.
        self.assertEqual([entry for entry in find(tree, "text") if "showing" in entry["states"]],
                         [])
        self.x.key("ctrl+f", window=window)
        tree = self.bus.wait_for(
            app, lambda tree: [entry for entry in find(tree, "text")
                               if {"showing", "focused"} <= set(entry["states"])],
            "open find bar")
        self.x.type("needle")
        self.bus.wait_for(app, lambda tree: find(tree, "label", "2 matches"), "match count")
        self.x.key("Escape", window=window)
        self.bus.wait_for(
            app, lambda tree: not [entry for entry in find(tree, "text")
                                   if "showing" in entry["states"]], "closed find bar")
        self.assertTrue(app.running())


class StatusPageButtonTest(AccessibilityCase):
    routes = {"palvenor.test/": HOME}

    def test_try_again_is_a_push_button_that_the_tree_can_press(self):
        gate = ProxyGate(self.service.port)
        self.addCleanup(gate.close)
        gate.drop()
        app, window = self.start_window(gate.environment())
        tree = self.bus.wait_for(app, lambda tree: find(tree, "push button", "Try again"),
                                 "status page")
        [button] = find(tree, "push button", "Try again")
        self.assertIn("press", button["actions"])
        self.assertEqual(menu_titles(tree), MENU_TITLES)

        # After the first load and two automatic retries (2 s and 4 s later) the
        # next one is 8 s away: a new attempt within a few seconds is the press.
        self.service.wait_for(lambda: gate.attempts >= 4, 60, "no automatic retries")
        self.bus.wait_for(app, lambda tree: find(tree, "push button", "Try again"), "status page")
        before = gate.attempts
        self.assertTrue(self.bus.activate(app, "push button", "Try again"))
        self.service.wait_for(lambda: gate.attempts > before, 5,
                              "pressing the button did not try again at once")
        self.assertTrue(app.running())


if __name__ == "__main__":
    unittest.main()
