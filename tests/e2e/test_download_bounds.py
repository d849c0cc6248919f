# SPDX-License-Identifier: MIT
"""Bounds on downloads in the real engine: a page alone may start a burst of
five and then one every two seconds, the rest cancelled before anything is
written; what the user's action starts is always saved."""

import json
import time
import unittest

from harness import HarnessTestCase, Response, html_page
from harness.waiting import wait_for

# The page's allowance in six seconds: the burst and one every two seconds.
MOST_PAGE_MADE = 8


class DownloadBoundsTestCase(HarnessTestCase):
    def setUp(self):
        super().setUp()
        for name in [f"page-{i}.bin" for i in range(300)] + [f"user-{i}.bin" for i in range(20)]:
            self.service.routes[f"/files/{name}"] = Response(
                f"body of /files/{name}", content_type="application/octet-stream")

    def entries(self):
        if not self.home.downloads.is_dir():
            return []
        return sorted(entry.name for entry in self.home.downloads.iterdir())

    def wait_until_settled(self, seconds=3, timeout=120):
        """Waits until the download folder has not changed for `seconds`; gives
        its entries."""
        last = {"entries": None, "since": time.monotonic()}

        def settled():
            entries, now = self.entries(), time.monotonic()
            if entries != last["entries"]:
                last.update(entries=entries, since=now)
            # A folder without entries is settled too: a list, not its truth.
            return [entries] if now - last["since"] >= seconds else None

        return wait_for(None, settled, timeout,
                        lambda: f"the download folder still changes: {len(last['entries'])} entries",
                        poll=0.2)[0]


class PageMadeDownloadsTest(DownloadBoundsTestCase):
    # 300 downloads that the page starts on its own, one every 20 ms, each in
    # a frame of its own so that none cancels another.
    routes = {"palvenor.test/": html_page("""
        <script>
          report('home', true);
          var made = 0;
          var timer = setInterval(function () {
            var frame = document.createElement('iframe');
            frame.src = '/files/page-' + made + '.bin';
            document.body.appendChild(frame);
            if (++made === 300) {
              clearInterval(timer);
              report('made', made);
            }
          }, 20);
        </script>
        """)}

    def test_a_page_alone_saves_at_most_its_allowance(self):
        app = self.start_app()
        self.assertEqual(self.service.wait_for_report("made", timeout=60), 300)
        saved = self.wait_until_settled()
        self.assertGreaterEqual(len(saved), 5, saved)
        self.assertLessEqual(len(saved), MOST_PAGE_MADE, saved)
        # Only whole files: no private folder, nothing half-written.
        for name in saved:
            self.assertEqual((self.home.downloads / name).read_text(), f"body of /files/{name}")
        self.assertIn("download not saved: the page made too many downloads", app.stderr())


def one_task_page(batches):
    """A page that starts each batch of downloads from one timer task, the
    batches `seconds` apart, each download by a click() on a link in no
    document, as pages save the files they make; files page-0.bin on."""
    return html_page("""
        <script>
          report('home', true);
          var made = 0;
          %s.forEach(function (batch) {
            setTimeout(function () {
              for (var i = 0; i < batch[0]; i++) {
                var link = document.createElement('a');
                link.href = '/files/page-' + made++ + '.bin';
                link.download = '';
                link.click();
              }
              report('clicked', made);
            }, 300 + batch[1] * 1000);
          });
        </script>
        """ % json.dumps([[count, seconds] for count, seconds in batches]))


LOST = "download not saved: the page made too many downloads without a user action"


class OneTaskDownloadsTest(DownloadBoundsTestCase):
    def lines(self, app):
        """The download lines on standard error, and any failure report's header."""
        return [line for line in app.stderr().splitlines()
                if "download" in line or line.startswith("thread '")]

    def saved_whole(self, made):
        saved = self.wait_until_settled()
        for name in saved:
            self.assertIn(name, [f"page-{i}.bin" for i in range(made)])
            self.assertEqual((self.home.downloads / name).read_text(), f"body of /files/{name}")
        return saved

    def test_a_page_s_downloads_from_one_task_follow_its_rule(self):
        self.service.routes["palvenor.test/"] = one_task_page([(8, 0)])
        app = self.start_app()
        self.service.wait_for_report("clicked")
        # The burst of five is saved; each other one is reported in one plain
        # line, and nothing else is written: no failure report's header.
        saved = self.saved_whole(8)
        self.assertEqual(len(saved), 5, saved)
        self.assertEqual(sorted(self.lines(app)), sorted(
            f"{LOST} (http://palvenor.test/files/page-{i}.bin)" for i in range(8)
            if f"page-{i}.bin" not in saved))

    def test_lines_beyond_a_burst_of_eight_are_counted(self):
        # Sixteen from one task, then two more three seconds later, when the
        # page has earned one download and the lines one line.
        self.service.routes["palvenor.test/"] = one_task_page([(16, 0), (2, 3)])
        app = self.start_app()
        self.service.wait_for(lambda: len(self.service.reports("clicked")) == 2, 30,
                              "the page made no second batch")
        saved = self.saved_whole(18)
        self.assertEqual(len(saved), 6, saved)
        lines = self.lines(app)
        self.assertEqual(len(lines), 9, lines)
        for line in lines[:8]:
            self.assertRegex(line, "^" + LOST + r" \(http://palvenor\.test/files/page-\d+\.bin\)$")
        self.assertRegex(lines[8], "^" + LOST + r" \(http://palvenor\.test/files/page-1[67]\.bin\)"
                         r" \(and 3 more not saved since the last report\)$")


class UserDownloadsTest(DownloadBoundsTestCase):
    # One click of the user, whose handler loads 20 files the view cannot
    # show, each in a frame of its own: the engine keeps only the last of
    # several navigations of one frame, download links' included.
    routes = {"palvenor.test/": html_page("""
        <div id="area" style="position:fixed;inset:0"></div>
        <script>
          document.getElementById('area').addEventListener('click', function () {
            for (var i = 0; i < 20; i++) {
              var frame = document.createElement('iframe');
              frame.src = '/files/user-' + i + '.bin';
              document.body.appendChild(frame);
            }
            report('clicked', true);
          });
          window.addEventListener('load', function () {
            requestAnimationFrame(function () {
              requestAnimationFrame(function () { report('home', true); });
            });
          });
        </script>
        """)}

    def test_every_download_of_a_user_action_is_saved(self):
        self.start_app()
        self.service.wait_for_report("home")
        geometry = self.focused_window_geometry()
        self.x.click(geometry.x + 200, geometry.y + 200)
        self.service.wait_for_report("clicked")
        self.assertEqual(self.wait_until_settled(),
                         sorted(f"user-{i}.bin" for i in range(20)))


if __name__ == "__main__":
    unittest.main()
