# SPDX-License-Identifier: MIT
"""Downloads end without a word: neither a finished nor a failed download puts
a notification on the desktop (a stand-in notification server on the test's
session bus), while the page's own notifications still reach it. The page's
notification is the sentinel: the program sends it on the same bus after
both downloads have ended, so a notice of theirs would arrive before it."""

import unittest

from harness import HarnessTestCase, Response, html_page


class NoDownloadNoticeTest(HarnessTestCase):
    # One download that finishes, one whose server breaks off, then a page
    # notification once the page is clicked (the engine wants a user action
    # for the permission).
    routes = {
        "palvenor.test/": html_page("""
            <div id="area" style="position:fixed;inset:0"></div>
            <a id="saved" download href="/files/report.pdf">saved</a>
            <a id="broken" download href="/files/broken.zip">broken</a>
            <script>
              document.getElementById('area').addEventListener('click', async function () {
                await Notification.requestPermission();
                new Notification('From the page');
              });
              report('home', true);
              setTimeout(function () { document.getElementById('saved').click(); }, 100);
              setTimeout(function () { document.getElementById('broken').click(); }, 800);
            </script>
            """),
        "/files/report.pdf": Response(b"%PDF-1.4 report", content_type="application/pdf"),
        "/files/broken.zip": Response(b"PK" + bytes(100_000), content_type="application/zip",
                                      cut_after=1000),
    }

    def test_downloads_show_no_notification_and_the_page_still_does(self):
        server = self.start_notification_server()
        app = self.start_app()
        window = self.x.wait_for_window(name="^Palvenor$")
        self.service.wait_for_report("home")
        saved = self.home.downloads / "report.pdf"
        self.service.wait_for(saved.exists, 30, "the download was not saved")
        # The broken download has ended once its failure is reported.
        self.service.wait_for(
            lambda: any(line.startswith("download not saved") and "broken.zip" in line
                        for line in app.stderr().splitlines()),
            30, "the broken download's failure was not reported")
        self.assertEqual(saved.read_bytes(), b"%PDF-1.4 report")
        self.assertFalse((self.home.downloads / "broken.zip").exists())

        # The page's notification goes out on the same bus connection as a
        # download notice would, after both downloads ended: any notice of
        # theirs would reach the server before it.
        geometry = self.focused_window_geometry(window)
        self.x.click(geometry.x + 200, geometry.y + 200)
        server.wait_for_notifications(1)
        self.assertEqual([notice["summary"] for notice in server.notifications()],
                         ["From the page"])


if __name__ == "__main__":
    unittest.main()
