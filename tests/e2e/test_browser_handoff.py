# SPDX-License-Identifier: MIT
"""Handing links to the browser in the real engine: only the top frame's, never
waiting for the opener, and a page's own launches limited."""

import time
import unittest

from harness import HarnessTestCase, html_page


def page_clicking_away(href, then):
    """A service page with a link `away` to `href`: it reports 'home', then runs
    the script `then` a moment later."""
    return html_page(f"""
        <a id="away" href="{href}">away</a>
        <script>
          report('home', location.href);
          setTimeout(function () {{
            var away = document.getElementById('away');
            {then}
          }}, 100);
        </script>
        """)


class PageLaunchLimitTest(HarnessTestCase):
    # 25 clicks by script on a link to another host, at once: the page gets one
    # launch of the browser, the rest are refused.
    routes = {
        "palvenor.test/": page_clicking_away("http://other.example/away", """
            for (var i = 0; i < 25; i++) {
              away.click();
            }
            setTimeout(function () { report('stayed', location.href); }, 1500);
            """),
    }

    def test_a_page_cannot_flood_the_browser(self):
        self.start_app()
        self.service.wait_for_report("home")
        self.assertEqual(self.service.wait_for_report("stayed"), "http://palvenor.test/")
        self.assertOpenerCalls([["http://other.example/away"]])


class UserLaunchTest(HarnessTestCase):
    # The left half is a link, the top right a button whose handler sets the
    # location, the bottom right a frame of the service that is one link.
    # Each click of the user on the link or the button launches; a click on
    # the frame's link opens nothing.
    routes = {
        "palvenor.test/": html_page("""
            <style>body { margin: 0 } .part { position: fixed; display: block; border: 0 }</style>
            <a class="part" href="http://other.example/link"
               style="left:0;top:0;width:50%;height:100%">link</a>
            <button class="part" style="left:50%;top:0;width:50%;height:50%"
                    onclick="location.href = 'http://other.example/button'">button</button>
            <iframe class="part" src="http://docs.palvenor.test/frame"
                    style="left:50%;top:50%;width:50%;height:50%"></iframe>
            <script>report('home', location.href);</script>
            """),
        "docs.palvenor.test/frame": html_page("""
            <a href="http://other.example/frame" style="position:fixed;inset:0"
               onclick="report('frame clicked', location.href)">frame link</a>
            <script>report('frame', location.href);</script>
            """),
    }

    def test_every_click_of_the_user_in_the_top_frame_launches(self):
        app = self.start_app()
        self.service.wait_for_report("home")
        self.service.wait_for_report("frame")
        window = self.x.wait_for_window(name="^Palvenor$")
        self.x.focus(window)
        # Longer than a click that only activates the window.
        time.sleep(0.5)
        geometry = self.x.geometry(window)
        link, button, frame = (200, 300), (800, 150), (800, 600)
        clicks = [(link, 0), (button, 0), (link, 30), (frame, 0), (frame, 30), (button, 30)]
        launched = {link: "http://other.example/link", button: "http://other.example/button"}
        expected = []
        for (x, y), shift in clicks:
            self.x.click(geometry.x + x + shift, geometry.y + y + shift)
            if (x, y) in launched:
                expected.append([launched[(x, y)]])
                self.service.wait_for(lambda: len(self.home.opener_calls()) == len(expected), 30,
                                      f"the click at {(x, y)} launched nothing")
            else:
                self.service.wait_for(lambda: len(self.service.reports("frame clicked")) > shift // 30,
                                      30, "the frame's link was not clicked")
        # The frame's clicks came before the last button click, which is in.
        self.assertOpenerCalls(expected)
        self.assertEqual(self.service.requests(host="other.example"), [])
        self.assertTrue(app.running())


def zombies(app):
    """The children of the program that have ended and were never reaped."""
    found = []
    for pid, name in app.descendants():
        try:
            with open(f"/proc/{pid}/stat") as stat:
                if stat.read().rpartition(")")[2].split()[0] == "Z":
                    found.append((pid, name))
        except OSError:
            pass
    return found


class SlowOpenerTest(HarnessTestCase):
    # The page follows a link to another host while the opener takes its
    # time, then makes a bridge call, which the window answers (a refusal).
    routes = {
        "palvenor.test/": page_clicking_away("http://other.example/slow", """
            away.click();
            setTimeout(function () {
              __VANTREL_INTERNALS__.invoke('plugin:opener|open_url', {url: 'http://x.example/'})
                .then(function () { report('answered', 'resolved'); },
                      function (error) { report('answered', String(error)); });
            }, 300);
            """),
    }

    def test_the_window_answers_while_the_opener_runs(self):
        hold = self.home.path / "opener.hold"
        hold.touch()
        app = self.start_app()
        self.service.wait_for_report("home")
        self.service.wait_for(lambda: self.home.opener_calls(), 30, "nothing opened")
        # The opener is still running, and the window answers all the same.
        answer = self.service.wait_for_report("answered", timeout=30)
        self.assertIn("not allowed", answer)
        self.assertTrue(hold.exists())
        hold.unlink()
        # Once it ends, it is reaped: no process of it is left behind.
        self.service.wait_for(lambda: not any(name == "recorder" for _, name in app.descendants()),
                              30, f"the opener was not reaped: {zombies(app)}")
        self.assertOpenerCalls([["http://other.example/slow"]])


if __name__ == "__main__":
    unittest.main()
