# SPDX-License-Identifier: MIT
"""The keys every browser window answers, in the real engine: reload (and
reload bypassing the cache), the find bar, and back and forward. None of them
is a menu item; the page gets each key first. No key zooms, nor does
Control-scroll: the page gets them as they are."""

import unittest

from harness import HarnessTestCase, html_page
from harness.waiting import wait_for


def measuring(keep=""):
    """Reports each time it is shown (also from the back-forward cache) with the
    page's width, which the zoom changes, then each change of that width and
    every key it sees; keeps the key named `keep` for itself."""
    return f"""
    <script>
      window.addEventListener('keydown', function (event) {{
        if (event.key === '{keep}') {{ event.preventDefault(); }}
        report('key', event.key);
      }});
      var width = window.innerWidth;
      window.addEventListener('pageshow', function () {{
        report('load', {{path: location.pathname, width: window.innerWidth}});
      }});
      setInterval(function () {{
        if (window.innerWidth !== width) {{ width = window.innerWidth; report('width', width); }}
      }}, 50);
    </script>
    """


class BrowserKeysTestCase(HarnessTestCase):
    def start(self):
        self.app = self.start_app()
        self.load = self.service.wait_for_report("load")
        self.window = self.x.wait_for_window(name="^Palvenor$")
        self.x.focus(self.window)

    def loads(self):
        return [report.value for report in self.service.reports("load")]

    def wait_for_loads(self, count):
        self.service.wait_for(lambda: len(self.loads()) >= count, 30, f"{count} loads")
        return self.loads()[count - 1]

    def widths(self):
        return [report.value for report in self.service.reports("width")]

    def keys(self):
        return [report.value for report in self.service.reports("key")]


class ReloadTest(BrowserKeysTestCase):
    routes = {"palvenor.test/": html_page(measuring())}

    def page_requests(self):
        return self.service.requests(host="palvenor.test", path="/")

    def test_f5_and_control_r_reload_and_with_shift_bypass_the_cache(self):
        self.start()
        for count, key, bypass in [(2, "F5", False), (3, "ctrl+r", False),
                                   (4, "shift+F5", True), (5, "ctrl+shift+r", True)]:
            with self.subTest(key=key):
                self.x.key(key, window=self.window)
                self.wait_for_loads(count)
                request = self.page_requests()[count - 1]
                # A reload that bypasses the cache asks every cache on the way
                # to go to the server; a plain one only revalidates.
                self.assertEqual(request.headers.get("Cache-Control") == "no-cache", bypass,
                                 request.headers)
                self.assertEqual(request.headers.get("Pragma") == "no-cache", bypass,
                                 request.headers)
        self.assertEqual(len(self.page_requests()), 5)


class KeptReloadTest(BrowserKeysTestCase):
    routes = {"palvenor.test/": html_page(measuring(keep="F5"))}

    def test_a_page_that_keeps_f5_is_not_reloaded(self):
        self.start()
        self.x.key("F5", window=self.window)
        # A key after it that the page reports comes once the window has
        # decided about F5 (a reload would have asked for the page by then).
        self.x.key("x", window=self.window)
        self.service.wait_for(lambda: "x" in self.keys(), 30, "the keys reached the page")
        self.assertEqual(self.keys(), ["F5", "x"])
        self.assertEqual(len(self.loads()), 1)
        self.assertEqual(len(self.service.requests(host="palvenor.test", path="/")), 1)


# Reports every key and every wheel event it gets, each with the page's width
# at that moment, which a zoom would change.
ZOOM_WATCH = html_page("""
    <script>
      window.addEventListener('keydown', function (event) {
        report('key', {key: event.key, ctrl: event.ctrlKey, width: window.innerWidth});
      });
      window.addEventListener('wheel', function (event) {
        report('wheel', {ctrl: event.ctrlKey, up: event.deltaY < 0, width: window.innerWidth});
      });
      report('load', {path: location.pathname, width: window.innerWidth});
    </script>
""")


class NoZoomTest(BrowserKeysTestCase):
    routes = {"palvenor.test/": ZOOM_WATCH}

    def keys(self):
        return [report.value for report in self.service.reports("key")]

    def next_key(self, before):
        """The page's report of the first key after the `before` keys it had
        that is no modifier: a key the page got in its place fails at once. The
        engine hands the page each key before the window sees it unhandled,
        and keeps their order, so a zoom by the key before would show in its
        width."""
        def first():
            return next((got for got in self.keys()[before:]
                         if got["key"] not in ("Control", "Shift")), None)
        return self.service.wait_for(first, 30, f"no key after the first {before}: {self.keys()}")

    def press(self, keys):
        """Presses `keys` and gives the page's report of the key it got."""
        before = len(self.keys())
        if "KP_" in keys:
            # A keypad key as the user types it, with NumLock on.
            self.x.press(keys, window=self.window, num_lock=True)
        else:
            self.x.key(keys, window=self.window)
        return self.next_key(before)

    def test_zoom_keys_and_control_scroll_reach_the_page_and_zoom_nothing(self):
        self.start()
        width = self.load["width"]
        for keys, key in [("ctrl+plus", "+"), ("ctrl+equal", "="), ("ctrl+KP_Add", "+"),
                          ("ctrl+minus", "-"), ("ctrl+0", "0"), ("ctrl+KP_0", "0")]:
            with self.subTest(keys=keys):
                got = self.press(keys)
                self.assertEqual((got["key"], got["ctrl"]), (key, True), got)
                # The next key's width shows whether this one zoomed.
                self.assertEqual(self.press("x"), {"key": "x", "ctrl": False, "width": width})

        geometry = self.x.geometry(self.window)
        # Each at a new place: waiting for the pointer to move there would
        # never end if it were there already.
        for offset, direction in enumerate(["up", "down"]):
            with self.subTest(scroll=direction):
                before = len(self.service.reports("wheel"))
                self.x.scroll(geometry.x + 300 + 10 * offset, geometry.y + 300, direction,
                              modifier="ctrl")
                self.service.wait_for(lambda: len(self.service.reports("wheel")) > before, 30,
                                      f"the page got the wheel {direction}")
                wheel = self.service.reports("wheel")[-1].value
                self.assertEqual((wheel["ctrl"], wheel["up"]), (True, direction == "up"))
                self.assertEqual(self.press("x"), {"key": "x", "ctrl": False, "width": width})


class BackForwardTest(BrowserKeysTestCase):
    routes = {
        "palvenor.test/": html_page(measuring() + """
            <script>
              if (!sessionStorage.getItem('visited')) {
                sessionStorage.setItem('visited', '1');
                setTimeout(function () { location.href = '/second'; }, 300);
              }
            </script>"""),
        "palvenor.test/second": html_page(measuring()),
    }

    def paths(self):
        return [load["path"] for load in self.loads()]

    def test_alt_left_and_alt_right_go_through_history(self):
        self.start()
        self.wait_for_loads(2)
        self.assertEqual(self.paths(), ["/", "/second"])
        self.x.key("alt+Left", window=self.window)
        self.service.wait_for(lambda: len(self.paths()) == 3, 30, "back")
        self.assertEqual(self.paths(), ["/", "/second", "/"])
        self.x.key("alt+Right", window=self.window)
        self.service.wait_for(lambda: len(self.paths()) == 4, 30, "forward")
        self.assertEqual(self.paths(), ["/", "/second", "/", "/second"])
        # Nothing further ahead: Alt-Right stays. A key after it that the page
        # reports comes once the window has done what it does for Alt-Right.
        self.x.key("alt+Right", window=self.window)
        self.x.key("x", window=self.window)
        self.service.wait_for(lambda: "x" in self.keys(), 30, "the page got no key")
        self.assertEqual(len(self.paths()), 4)
        # Back and forward came from the back-forward cache: nothing was fetched again.
        self.assertEqual([len(self.service.requests(host="palvenor.test", path=path))
                          for path in ("/", "/second")], [1, 1])


# Three needles in a haystack (below the strip where the find bar opens), and a watcher that reports which one the
# selection is on (the engine selects the match it finds) and every key the
# page gets.
NEEDLES = html_page("""
    <p style="font-size:20px;margin-top:200px">
      <span id="first">needle</span> hay hay <span id="second">Needle</span> hay
      <span id="third">NEEDLE</span> haystack
    </p>
    <script>
      var last = null;
      setInterval(function () {
        var selection = window.getSelection();
        var node = selection.anchorNode;
        var on = selection.toString() ? (node && node.parentElement.id) || 'text' : null;
        if (on !== last) { last = on; report('selection', on); }
      }, 50);
      window.addEventListener('keydown', function (event) { report('key', event.key); });
      report('home', true);
    </script>
""")


class FindBarTest(BrowserKeysTestCase):
    routes = {"palvenor.test/": NEEDLES}

    def start(self):
        self.app = self.start_app()
        self.service.wait_for_report("home")
        self.window = self.x.wait_for_window(name="^Palvenor$")
        self.x.focus(self.window)
        geometry = self.x.geometry(self.window)
        # The strip below the menu bar where the find bar opens.
        self.bar_area = type(geometry)(geometry.x, geometry.y + 20, geometry.width, 60)

    def selection(self):
        reports = self.service.reports("selection")
        return reports[-1].value if reports else None

    def wait_for_selection(self, on):
        self.service.wait_for(lambda: self.selection() == on, 30, f"selection on {on}")

    def bar_pixels(self):
        return self.x.pixels(self.bar_area)

    def wait_for_bar_change(self, name, before):
        """The bar area once it differs from `before`, and has settled."""
        return self.x.wait_for_change(self.bar_area, before, self.home.path / f"{name}.png")

    @staticmethod
    def rightmost_difference(pixels, baseline):
        """The column of the rightmost pixel that differs; -1 if none does."""
        return max((offset // 3 for row, base in zip(pixels, baseline)
                    for offset, (a, b) in enumerate(zip(row, base)) if a != b), default=-1)

    def test_control_f_finds_goes_next_and_previous_and_escape_closes(self):
        self.start()
        # The page is painted under the strip before the bar opens.
        self.x.wait_for_colour((255, 255, 255), self.bar_area, self.home.path / "painted.png",
                               share=0.8)
        closed = self.bar_pixels()
        self.x.key("ctrl+f", window=self.window)
        empty = self.wait_for_bar_change("opened", closed)
        # The page saw Control-F first, and left it alone.
        self.assertEqual(self.keys(), ["Control", "f"])

        # Typing searches: the first match is selected, case ignored.
        self.x.type("needle")
        self.wait_for_selection("first")
        three = self.wait_for_bar_change("three", empty)
        for keys, on in [("Return", "second"), ("Return", "third"),
                         ("Return", "first"),  # round again
                         ("shift+Return", "third"), ("F3", "first"),
                         ("shift+F3", "third"), ("shift+Return", "second")]:
            with self.subTest(keys=keys):
                self.x.key(keys)
                self.wait_for_selection(on)
        # The page got none of the find bar's keys.
        self.assertEqual(self.keys(), ["Control", "f"])

        # The count beside the text: "1 match" is shorter than "3 matches",
        # which is shorter than "No matches"; the same count looks the same.
        self.x.key("ctrl+a BackSpace")
        self.x.type("haystack")
        self.wait_for_selection("text")
        one = self.wait_for_bar_change("one", three)
        self.x.key("ctrl+a BackSpace")
        self.x.type("needlex")
        none = self.wait_for_bar_change("none", one)
        self.x.key("BackSpace")
        self.wait_for_selection("first")
        # The count comes back once the engine has counted again.
        self.wait_for_bar_change("again", none)
        again = wait_for(None, lambda: self.bar_pixels() == three and three, 10,
                         lambda: "the bar did not show the count of three again", poll=0.2)
        extents = [self.rightmost_difference(pixels, empty) for pixels in (one, three, none)]
        self.assertLess(extents[0], extents[1])
        self.assertLess(extents[1], extents[2])

        # Escape closes the bar and gives the keys back to the page.
        self.x.key("Escape")
        self.assertTrue(self.wait_for_bar_change("closed again", again) == closed)
        self.x.key("x")
        self.service.wait_for(lambda: self.keys()[2:], 30, "the page got no key")
        self.assertEqual(self.keys()[2:], ["x"])

        # F3 with the bar closed opens it again on its last text, with its count.
        self.x.key("F3")
        reopened = self.wait_for_bar_change("reopened", closed)
        self.assertEqual(self.rightmost_difference(reopened, empty), extents[1])


if __name__ == "__main__":
    unittest.main()
