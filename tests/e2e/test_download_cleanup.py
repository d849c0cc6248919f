# SPDX-License-Identifier: MIT
"""No private download folder is left behind: quitting while a download runs
(Control-Q, closing the window, a signal that asks the program to quit)
cancels it and removes its folder, and a folder that a killed
run left, part of a file and all, is removed when the next run starts, while
entries that only look like one stay."""

import itertools
import os
import signal
import threading
import time
import unittest

from harness import HarnessTestCase, Response, html_page

# How long the test waits for the download folder to change.
DOWNLOAD_SECONDS = 30
STAGING_PREFIX = ".palvenor-download-"
# How long quitting with a running download may take. Quitting cancels the
# download, and the engine's answer ends the program's wait for it: 0.03 s in
# a plain build, under 0.3 s in a sanitizer build on a loaded 2-core machine.
# An engine that does not answer is waited for 2 s, so a quit that takes that
# long did not cancel. 1.5 s leaves five times the slowest figure and stays
# below those 2 s.
QUIT_SECONDS = 1.5


class DownloadCleanupTestCase(HarnessTestCase):
    # The home page downloads /files/next: the first time a file whose server
    # stalls half-way, so that the download is still running; then a small one.
    routes = {"palvenor.test/": html_page("""
        <a id="link" download href="/files/next">download</a>
        <script>
          report('home', true);
          setTimeout(function () { document.getElementById('link').click(); }, 100);
        </script>
        """)}

    def setUp(self):
        super().setUp()
        self.stalled = threading.Event()
        self.addCleanup(self.stalled.set)
        self.answers = itertools.count()
        self.service.routes["/files/next"] = lambda request: (
            Response(b"x" * 100_000, content_type="application/octet-stream",
                     headers=[("Content-Disposition", 'attachment; filename="big.bin"')],
                     cut_after=1000, hold=self.stalled)
            if next(self.answers) == 0 else
            Response(b"small", content_type="application/octet-stream",
                     headers=[("Content-Disposition", 'attachment; filename="small.bin"')]))

    def entries(self):
        if not self.home.downloads.is_dir():
            return []
        return sorted(entry.name for entry in self.home.downloads.iterdir())

    def staging_folders(self):
        return [name for name in self.entries() if name.startswith(STAGING_PREFIX)]

    def start_stalled_download(self):
        """Starts the program and waits until its download is being written."""
        app = self.start_app()
        self.service.wait_for(self.staging_folders, DOWNLOAD_SECONDS, "no download started")
        return app


class QuitTest(DownloadCleanupTestCase):
    def test_quitting_cancels_the_download_and_removes_its_folder(self):
        def by_signal(number):
            return lambda app, window: os.kill(app.pid, number)

        quits = {
            "Control-Q": lambda app, window: self.x.key("ctrl+q", window=window),
            "closing the window": lambda app, window: self.x.close(window),
            "SIGTERM": by_signal(signal.SIGTERM),
            "SIGINT": by_signal(signal.SIGINT),
            "SIGHUP": by_signal(signal.SIGHUP),
        }
        for how, quit in quits.items():
            with self.subTest(how):
                # The last run's stalled answer ends; this run's stalls again.
                self.stalled.set()
                self.stalled = threading.Event()
                self.addCleanup(self.stalled.set)
                self.answers = itertools.count()
                app = self.start_stalled_download()
                window = self.x.wait_for_window(name="^Palvenor$", pid=app.pid)
                quit(app, window)
                asked = time.monotonic()
                self.assertEqual(app.wait(), 0)
                took = time.monotonic() - asked
                self.assertEqual(self.entries(), [])
                self.assertLess(took, QUIT_SECONDS, "quitting waited for the engine: the "
                                "download was not cancelled")


class KilledRunTest(DownloadCleanupTestCase):
    def test_the_next_run_removes_what_a_killed_run_left_and_only_that(self):
        app = self.start_stalled_download()
        (left,) = self.staging_folders()
        # The program first, before its engine processes: killed that way,
        # nothing of it could clean up.
        os.kill(app.pid, signal.SIGKILL)
        app.wait()
        app.stop()
        self.assertTrue((self.home.downloads / left).is_dir())
        # Entries that only look like a private folder are the user's.
        outside = self.home.path / "outside"
        outside.mkdir()
        (self.home.downloads / f"{STAGING_PREFIX}abc").mkdir()
        (self.home.downloads / f"{STAGING_PREFIX}File00").write_bytes(b"mine")
        (self.home.downloads / f"{STAGING_PREFIX}Link00").symlink_to(outside)

        # The next run downloads nothing.
        self.service.routes["palvenor.test/"] = html_page("<script>report('home', true);</script>")
        self.start_app()
        self.service.wait_for(lambda: left not in self.entries(), DOWNLOAD_SECONDS,
                              "the next run left the killed run's folder")
        self.assertEqual(self.entries(), sorted([
            f"{STAGING_PREFIX}abc", f"{STAGING_PREFIX}File00", f"{STAGING_PREFIX}Link00"]))
        self.assertEqual((self.home.downloads / f"{STAGING_PREFIX}File00").read_bytes(), b"mine")


if __name__ == "__main__":
    unittest.main()
