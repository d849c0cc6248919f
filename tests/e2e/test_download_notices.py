# SPDX-License-Identifier: MIT
"""Download notices in the real engine: a finished download is announced by
one desktop notification (a stand-in notification server on the test's
session bus), whose button shows the folder through the system opener; a
failed one is announced with its reason. No question comes before either."""

import time
import unittest
from pathlib import Path

from harness import HarnessTestCase, Response, html_page

# How long a notice that must not come is given to show itself.
SETTLE_SECONDS = 1.5


def downloading_page(path):
    return html_page(f"""
    <a id="link" download href="{path}">download</a>
    <script>
      report('home', true);
      setTimeout(function () {{ document.getElementById('link').click(); }}, 100);
    </script>
    """)


class DownloadNoticeTestCase(HarnessTestCase):
    def setUp(self):
        super().setUp()
        self.server = self.start_notification_server()


class SavedTest(DownloadNoticeTestCase):
    routes = {
        "palvenor.test/": downloading_page("/files/report.pdf"),
        "/files/report.pdf": Response(b"%PDF-1.4 report", content_type="application/pdf"),
    }

    def test_a_finished_download_is_announced_once_and_shows_its_folder(self):
        app = self.start_app()
        saved = self.home.downloads / "report.pdf"
        (notice,) = self.server.wait_for_notifications(1)
        self.assertTrue(saved.exists())
        self.assertEqual(saved.read_bytes(), b"%PDF-1.4 report")
        self.assertEqual(notice["summary"], "report.pdf saved to Downloads")
        # One button, which shows the file's folder.
        buttons = dict(zip(notice["actions"][::2], notice["actions"][1::2]))
        labels = {label: key for key, label in buttons.items() if key != "default"}
        self.assertEqual(list(labels), ["Show in Folder"])
        time.sleep(SETTLE_SECONDS)
        self.assertEqual(len(self.server.notifications()), 1)
        # No question was asked: the window is the only one.
        self.assertEqual(len(self.x.search(pid=app.pid)), 1)

        self.server.invoke(notice["id"], labels["Show in Folder"])
        self.service.wait_for(lambda: self.home.opener_calls(), 30, "the opener did not run")
        self.assertOpenerCalls([[self.home.downloads.as_uri()]])


class FailedTest(DownloadNoticeTestCase):
    # The server breaks off once the download has its file.
    routes = {
        "palvenor.test/": downloading_page("/files/broken.zip"),
        "/files/broken.zip": Response(b"PK" + bytes(100_000), content_type="application/zip",
                                      cut_after=1000),
    }

    def test_a_failed_download_is_announced_with_its_reason(self):
        self.start_app()
        (notice,) = self.server.wait_for_notifications(1)
        self.assertEqual((notice["summary"], notice["body"]),
                         ("broken.zip was not downloaded",
                          "The connection to the server broke off before the file was complete."))
        # Nothing to show in a folder.
        self.assertEqual([key for key in notice["actions"][::2] if key != "default"], [])


if __name__ == "__main__":
    unittest.main()
