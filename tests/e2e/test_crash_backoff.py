# SPDX-License-Identifier: MIT
"""A page process that keeps crashing in the real engine: every crash is
answered by a reload, later and later, with no status page, and Quit still
ends the program at once."""

import os
import threading
import time
import unittest

from harness import HarnessTestCase, html_page
from harness.status_page import LIGHT_BACKGROUND

HOME_COLOUR = (0x33, 0x99, 0x66)
HOME = html_page("<script>report('home', location.href)</script>",
                 head="<style>body { background: #339966; }</style>")


class CrashBackoffTest(HarnessTestCase):
    routes = {"palvenor.test/": HOME}

    def home_requests(self):
        return len(self.service.requests(host="palvenor.test", path="/"))

    def crash_after_load(self, app, loads):
        """Waits for the page's `loads`-th load, then kills its process."""
        self.service.wait_for(lambda: len(self.service.reports("home")) >= loads, 60,
                              f"load {loads} did not come")
        self.assertTrue(app.kill_web_processes())

    def test_six_crashes_in_a_minute_are_each_answered_by_a_reload_and_no_status_page(self):
        app = self.start_app()
        window = self.x.wait_for_window(name="^Palvenor$")
        geometry = self.x.geometry(window)
        started = time.monotonic()
        # The reloads wait 2, 4, 8 and then 16 s each ...
        for loads in range(1, 5):
            self.crash_after_load(app, loads)
        # ... but F5 loads the page at once, even while the view has no page
        # process: six crashes fit in a minute. The key comes once the program
        # has heard of the crash through the engine, which nothing it shows
        # marks.
        time.sleep(0.5)
        self.x.key("F5", window=window)
        pressed = time.monotonic()
        self.crash_after_load(app, 5)
        self.assertLess(time.monotonic() - pressed, 8)
        self.crash_after_load(app, 6)
        self.assertLess(time.monotonic() - started, 60)
        # The sixth crash is answered like the first: the page itself comes back.
        self.service.wait_for(lambda: len(self.service.reports("home")) >= 7, 60,
                              "the sixth crash was not answered by a reload")
        image = self.x.wait_for_colour(HOME_COLOUR, geometry, self.home.path / "back.png",
                                       share=0.8)
        self.assertLess(image.share_of(LIGHT_BACKGROUND, geometry), 0.05)
        self.assertEqual(self.home_requests(), 7)
        self.assertTrue(app.running())
        self.assertEqual(len(self.x.search(name="^Palvenor$")), 1)

    def test_control_q_ends_the_program_at_once_while_the_page_keeps_crashing(self):
        app = self.start_app()
        window = self.x.wait_for_window(name="^Palvenor$")
        self.service.wait_for_report("home")
        stop = threading.Event()
        kills = []

        def crash_every_page_process():
            # Each page process dies a moment after it started, as on a full disk,
            # whether or not it got as far as asking for the page.
            while not stop.is_set():
                if any(process_age(pid) > 0.5 for pid in app.web_process_pids()):
                    kills.append(app.kill_web_processes())
                time.sleep(0.05)

        killer = threading.Thread(target=crash_every_page_process, daemon=True)
        killer.start()
        self.addCleanup(stop.set)
        # Between a crash and its delayed reload the view has no page process
        # that could take the key: it must still reach the window.
        self.service.wait_for(lambda: len(kills) >= 2 and not app.web_process_pids(), 60,
                              "the page did not crash again")
        self.x.key("ctrl+q", window=window)
        self.assertEqual(app.wait(timeout=30), 0)
        stop.set()


def process_age(pid):
    """Seconds since the process started, or 0 when it is gone."""
    try:
        with open(f"/proc/{pid}/stat", encoding="ascii") as stat:
            fields = stat.read().rpartition(")")[2].split()
        with open("/proc/uptime", encoding="ascii") as uptime_file:
            uptime = float(uptime_file.read().split()[0])
    except OSError:
        return 0.0
    return uptime - int(fields[19]) / os.sysconf("SC_CLK_TCK")


if __name__ == "__main__":
    unittest.main()
