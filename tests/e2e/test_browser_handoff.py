# SPDX-License-Identifier: MIT
"""Handing links to the browser in the real engine: only the top frame's, never
waiting for the opener, and a page's own launches limited."""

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
        geometry = self.focused_window_geometry()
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


def clicking_links(count):
    """Script: clicks `count` new links, each to a host of its own."""
    return f"""
        for (var i = 0; i < {count}; i++) {{
          var link = document.createElement('a');
          link.href = 'http://other' + i + '.example/away';
          document.body.appendChild(link);
          link.click();
        }}
        """


# One click of the user on a full-window button: its handler clicks 20 links
# to other hosts, and a sandboxed frame that gets the click by a posted
# message clicks 20 more.
ONE_CLICK_ROUTES = {
    "palvenor.test/": html_page(f"""
        <style>body {{ margin: 0 }}</style>
        <button id="button" style="position:fixed;inset:0;width:100%;height:100%">go</button>
        <iframe id="frame" src="http://docs.palvenor.test/frame"
                sandbox="allow-scripts"
                style="position:fixed;left:0;top:0;width:10px;height:10px;border:0"></iframe>
        <script>
          document.getElementById('button').onclick = function () {{
            {clicking_links(20)}
            document.getElementById('frame').contentWindow.postMessage('go', '*');
            setTimeout(function () {{ report('clicked', location.href); }}, 1500);
          }};
          report('home', location.href);
        </script>
        """),
    "docs.palvenor.test/frame": html_page(f"""
        <script>
          window.addEventListener('message', function () {{
            {clicking_links(20)}
          }});
          report('frame', location.href);
        </script>
        """),
}


class OneLaunchPerUserActionTest(HarnessTestCase):
    routes = ONE_CLICK_ROUTES

    def test_one_click_launches_once_whatever_the_page_clicks(self):
        self.start_app()
        self.service.wait_for_report("home")
        self.service.wait_for_report("frame")
        geometry = self.focused_window_geometry()
        self.x.click(geometry.x + 500, geometry.y + 400)
        self.service.wait_for_report("clicked", timeout=30)
        self.assertOpenerCalls([["http://other0.example/away"]])


class EveryUserClickLaunchesTest(HarnessTestCase):
    # 20 links side by side, 5 in a row, each to a host of its own.
    routes = {
        "palvenor.test/": html_page("""
            <style>body { margin: 0 } a { position: fixed; width: 20%; height: 25% }</style>
            <script>
              for (var i = 0; i < 20; i++) {
                var link = document.createElement('a');
                link.href = 'http://other' + i + '.example/link';
                link.textContent = String(i);
                link.style.left = (i % 5) * 20 + '%';
                link.style.top = Math.floor(i / 5) * 25 + '%';
                document.documentElement.appendChild(link);
              }
              report('home', location.href);
            </script>
            """),
    }

    def test_twenty_clicks_on_twenty_links_launch_twenty_times(self):
        self.start_app()
        self.service.wait_for_report("home")
        geometry = self.focused_window_geometry()
        expected = []
        for i in range(20):
            column, row = i % 5, i // 5
            self.x.click(geometry.x + geometry.width * (2 * column + 1) // 10,
                         geometry.y + geometry.height * (2 * row + 1) // 8)
            expected.append([f"http://other{i}.example/link"])
            self.service.wait_for(lambda: len(self.home.opener_calls()) == len(expected), 30,
                                  f"click {i} launched nothing")
        self.assertOpenerCalls(expected)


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
