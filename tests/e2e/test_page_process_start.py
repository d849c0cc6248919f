# SPDX-License-Identifier: MIT
"""The first page process killed at moments of its start, before any page
committed in it: the program loads the home page in a new one, each time, and
Control-R does so at once while no page is loaded.

Where the kill lands in the engine's own launch, before the process has
reported itself, the engine ends the whole program (SIGTRAP) and nothing of
the program's can answer; that case is named and skipped."""

import time
import unittest

from harness import HarnessTestCase, html_page
from harness.waiting import wait_for

HOME = html_page("<script>report('home', location.href)</script>")
# What the engine writes when it ends the program for a page process that died
# during its launch.
ENGINE_LAUNCH_ABORT = "readPIDFromPeer: Unexpected short read"
SIGTRAP = 5


class FirstPageProcessTest(HarnessTestCase):
    routes = {"palvenor.test/": HOME}

    def home_requests(self):
        return len(self.service.requests(host="palvenor.test", path="/"))

    def test_the_home_page_comes_whenever_the_first_page_process_is_killed(self):
        # (name, whether to kill now, given the process's age in seconds and
        # the home page's requests since the program started)
        cases = [
            ("right after it appears", lambda age, requests: True),
            ("50 ms after it appears", lambda age, requests: age >= 0.05),
            ("100 ms after it appears", lambda age, requests: age >= 0.1),
            ("after the home page's first request", lambda age, requests: requests > 0),
        ]
        for name, due in cases:
            with self.subTest(name):
                # One program at a time: a second one would only hand over to it.
                app = self.start_app()
                try:
                    killed_at_reports = self.kill_first_page_process(app, due)
                    self.wait_for_home_page_after(app, killed_at_reports)
                finally:
                    app.stop()

    def test_control_r_loads_the_home_page_while_no_page_is_loaded(self):
        # The home page answers a second late, so that no page commits before
        # a kill 100 ms into a process's start.
        self.service.routes["palvenor.test/"] = lambda request: (time.sleep(1), HOME)[1]
        app = self.start_app()
        window = self.x.wait_for_window(name="^Palvenor$")
        # Four page processes in a row end before any page committed, each
        # 100 ms into its start: the recovery's next load waits 16 s.
        for kill in range(4):
            reports = self.kill_first_page_process(app, lambda age, requests: age >= 0.1)
            self.assertEqual(reports, 0, "a page was shown before the kill")
            self.service.wait_for(lambda: not app.web_process_pids() or not app.running(), 30,
                                  "the page process did not end")
            self.skip_if_the_engine_ended_it(app)
            if kill < 3:
                self.service.wait_for(lambda: app.web_process_pids() or not app.running(), 60,
                                      "no new page process came")
                self.skip_if_the_engine_ended_it(app)
        # The process is gone; the program hears of it through the engine a
        # moment later, and nothing it shows marks that moment.
        time.sleep(0.5)
        self.x.key("ctrl+r", window=window)
        pressed = time.monotonic()
        self.wait_for_home_page_after(app, 0)
        self.assertLess(time.monotonic() - pressed, 8)

    def skip_if_the_engine_ended_it(self, app):
        if not app.running():
            status = app.wait()
            if status == -SIGTRAP and ENGINE_LAUNCH_ABORT in app.stderr():
                self.skipTest("the kill landed in the engine's own launch, which ends the "
                              f"program (SIGTRAP, \"{ENGINE_LAUNCH_ABORT}\")")
            self.fail(f"the program ended with {status}: {app.stderr()}")

    def kill_first_page_process(self, app, due):
        """Kills the program's first page process once `due(age)` holds; the
        number of home reports at that moment."""
        appeared = None
        requests_before = self.home_requests()

        def killed():
            nonlocal appeared
            pids = app.web_process_pids()
            if pids and appeared is None:
                appeared = time.monotonic()
            if pids and due(time.monotonic() - appeared, self.home_requests() - requests_before):
                reports = len(self.service.reports("home"))
                app.kill_web_processes()
                return (reports,)
            if not app.running():
                self.fail(f"the program ended before its page process was killed: {app.stderr()}")
            return None

        # Asked every millisecond: the earliest moments of a start are the ones tried.
        (reports,) = wait_for(None, killed, 60, lambda: "no page process came", poll=0.001)
        return reports

    def wait_for_home_page_after(self, app, reports):
        def shown():
            return len(self.service.reports("home")) > reports or not app.running()

        self.service.wait_for(shown, 60, "the home page did not come after the kill")
        self.skip_if_the_engine_ended_it(app)
        self.assertTrue(self.service.reports("home")[-1].value.startswith("http://palvenor.test/"))


if __name__ == "__main__":
    unittest.main()
