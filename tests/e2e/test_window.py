# SPDX-License-Identifier: MIT
"""The main window in the real engine: its title, size and limits, the home
page it shows, keys that reach the page before the menu, and the click that
only activates an inactive window."""

import unittest

from harness import HarnessTestCase, html_page

SCREEN_WIDTH, SCREEN_HEIGHT = 1600, 1200
PAGE_COLOUR = (0x2e, 0x8b, 0x57)

HOME = html_page(
    """
    <h1 style="color:white;font-family:sans-serif">Palvenor test home</h1>
    <script>
      document.title = 'A title of the page';
      report('home', {isVantrel: window.isVantrel === true});
      // The window answers a bridge call after it has heard of the titles before it.
      __VANTREL_INTERNALS__.invoke('plugin:opener|open_url', {url: 'http://x.example/'})
        .catch(function (error) { report('answered', String(error)); });
    </script>
    """,
    title="The page's own title",
    head="<style>html,body{margin:0;height:100%;background:#2e8b57}</style>",
)

# Reports each key press it sees, and keeps Control-Q for itself.
KEEPS_CONTROL_Q = html_page(
    """
    <script>
      window.addEventListener('keydown', function (event) {
        if (event.ctrlKey && event.key === 'q') {
          event.preventDefault();
          report('key', 'ctrl+q');
        } else if (!event.ctrlKey) {
          report('key', event.key);
        }
      });
      report('home', true);
    </script>
    """)

COUNTS_CLICKS = html_page(
    """
    <div id="area" style="position:fixed;inset:0"></div>
    <script>
      // The page's presses and keys in their order, all of them in each report.
      var heard = [];
      function hear(what) { heard.push(what); report('heard', heard.slice()); }
      document.addEventListener('mousedown', function () { hear('press'); });
      document.addEventListener('keydown', function (event) { hear(event.key); });
      report('home', true);
    </script>
    """)


class WindowTest(HarnessTestCase):
    routes = {"palvenor.test/": HOME}

    def test_title_size_limits_and_home_page(self):
        app = self.start_app()
        self.assertEqual(self.service.wait_for_report("home"), {"isVantrel": True})
        window = self.x.wait_for_window(name="^Palvenor$")
        # The page set a title of its own twice; the window keeps the product name.
        self.assertIn("not allowed", self.service.wait_for_report("answered"))
        self.assertEqual(self.x.title(window), "Palvenor")

        geometry = self.x.geometry(window)
        self.assertEqual((geometry.width, geometry.height), (1100, 780))
        # Centred on the screen.
        self.assertEqual((geometry.x, geometry.y),
                         ((SCREEN_WIDTH - 1100) // 2, (SCREEN_HEIGHT - 780) // 2))
        hints = self.x.size_hints(window)
        self.assertEqual(hints.min_size, (380, 560))
        self.assertIsNone(hints.max_size)

        # Below the menu bar the window shows the service's page.
        self.x.wait_for_colour(PAGE_COLOUR, geometry, self.home.path / "window.png", share=0.9)

        # There is no window manager here: the window itself refuses to be
        # smaller than its minimum, and grows without an upper limit.
        self.x.resize(window, 200, 300)
        self.service.wait_for(lambda: self.x.geometry(window).width >= 380, 10, "no minimum")
        shrunk = self.x.geometry(window)
        self.assertEqual((shrunk.width, shrunk.height), (380, 560))
        self.x.resize(window, 1500, 1100)
        self.service.wait_for(lambda: self.x.geometry(window).width == 1500, 10, "no growth")
        self.assertEqual(self.x.geometry(window).height, 1100)
        self.assertTrue(app.running())


class KeysTest(HarnessTestCase):
    routes = {"palvenor.test/": KEEPS_CONTROL_Q}

    def test_the_page_gets_keys_before_the_menu(self):
        app = self.start_app()
        self.service.wait_for_report("home")
        window = self.x.wait_for_window(name="^Palvenor$")
        self.x.key("ctrl+q", window=window)
        self.assertEqual(self.service.wait_for_report("key"), "ctrl+q")
        # The page kept the key, so Quit did not run: the window is still
        # there for the next key.
        self.x.key("x", window=window)
        self.service.wait_for(lambda: len(self.service.reports("key")) == 2, 30,
                              "the window took no further key")
        self.assertEqual(self.service.reports("key")[1].value, "x")
        self.assertTrue(app.running())
        # A key the page leaves alone still reaches the menu: Close Window.
        self.x.key("ctrl+w", window=window)
        self.assertEqual(app.wait(timeout=30), 0)


class FirstClickTest(HarnessTestCase):
    routes = {"palvenor.test/": COUNTS_CLICKS}

    def test_a_click_into_the_inactive_window_only_activates_it(self):
        self.start_app()
        self.service.wait_for_report("home")
        window = self.x.wait_for_window(name="^Palvenor$")
        geometry = self.x.geometry(window)
        # Off the screen's centre, where the pointer already is.
        centre = (geometry.x + geometry.width // 3, geometry.y + geometry.height // 3)

        # Another window of the display takes the focus.
        self.start_app(["xmessage", "-geometry", "+0+0", "holds the focus"])
        holder = self.x.wait_for_window(name="^xmessage$")
        self.x.focus(holder)
        self.service.wait_for(lambda: self.x.focused_window() == holder, 10, "no focus moved")
        self.x.click(*centre)
        self.service.wait_for(lambda: self.x.focused_window() == window, 10,
                              "the click did not activate the window")
        # A key after the click: the page hears it after the click's press.
        self.x.key("x")
        self.service.wait_for(lambda: "x" in self.heard(), 30, "the page heard no key")
        self.assertEqual(self.heard(), ["x"])

        # Once the window is active, clicks reach the page. (The pointer must
        # move: the harness's click waits for it to.)
        self.focus_for_clicks(window)
        self.x.click(centre[0] + 20, centre[1] + 20)
        self.service.wait_for(lambda: len(self.heard()) >= 2, 30, "no press reached the page")
        self.assertEqual(self.heard(), ["x", "press"])

    def heard(self):
        return max((report.value for report in self.service.reports("heard")), key=len,
                   default=[])


if __name__ == "__main__":
    unittest.main()
