# SPDX-License-Identifier: MIT
"""A page process that keeps crashing in the real engine: the reloads back off,
the stopped page stands in after several crashes, and Quit still ends the
program at once."""

import os
import threading
import time
import unittest

from harness import HarnessTestCase, html_page
from harness.status_page import LIGHT_BACKGROUND, button_centre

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

    def wait_for_stopped_page(self, geometry, name):
        return self.x.wait_for_colour(LIGHT_BACKGROUND, geometry, self.home.path / f"{name}.png",
                                      share=0.8, timeout=60)

    def test_crashes_reload_then_the_stopped_page_stands_in_and_try_again_gets_one_attempt(self):
        app = self.start_app()
        window = self.x.wait_for_window(name="^Palvenor$")
        geometry = self.x.geometry(window)
        # Four crashes reload the page, 2, 4, 8 and 16 s later ...
        for loads in range(1, 5):
            self.crash_after_load(app, loads)
        # ... the fifth within the minute shows the stopped page instead.
        self.crash_after_load(app, 5)
        image = self.wait_for_stopped_page(geometry, "stopped")
        self.assertEqual(self.home_requests(), 5)

        # Try again loads the page once more; its next crash stops it again at once.
        self.x.click(*button_centre(image, geometry))
        self.crash_after_load(app, 6)
        self.wait_for_stopped_page(geometry, "stopped-again")
        self.assertEqual(self.home_requests(), 6)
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
        # Between a crash and its delayed reload the view has no page process,
        # which would swallow every key.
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
