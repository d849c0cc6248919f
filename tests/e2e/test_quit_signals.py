# SPDX-License-Identifier: MIT
"""The signals that ask the program to quit (the session's end, Control-C in
its terminal) end it as the Quit item does, with status 0."""

import os
import signal
import unittest

from harness import HarnessTestCase, html_page

HOME = html_page("<script>report('home', location.href);</script>")


class QuitSignalTest(HarnessTestCase):
    routes = {"palvenor.test/": HOME}

    def test_each_quit_signal_ends_the_program_as_quit_does(self):
        for runs, number in enumerate((signal.SIGTERM, signal.SIGINT, signal.SIGHUP), start=1):
            with self.subTest(signal=number.name):
                app = self.start_app()
                self.service.wait_for(lambda: len(self.service.reports("home")) == runs, 60,
                                      "the home page did not load")
                self.x.wait_for_window(name="^Palvenor$")
                os.kill(app.pid, number)
                self.assertEqual(app.wait(timeout=30), 0, app.stderr())
                self.assertEqual(self.x.search(name="^Palvenor$"), [])


if __name__ == "__main__":
    unittest.main()
