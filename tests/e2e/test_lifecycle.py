# SPDX-License-Identifier: MIT
"""The program's life in the real engine: how it ends, a start that cannot
open a display, website data kept across runs, a crashed page process, and a
second launch."""

import signal
import unittest

from harness import HarnessTestCase, Response, html_page

HOME = html_page("<script>report('home', location.href);</script>")


class EndingTest(HarnessTestCase):
    routes = {"palvenor.test/": HOME}

    def test_closing_the_window_ends_with_status_0(self):
        app = self.start_app()
        self.service.wait_for_report("home")
        window = self.x.wait_for_window(name="^Palvenor$")
        self.x.close(window)
        self.assertEqual(app.wait(timeout=30), 0)
        self.assertEqual(self.x.search(name="^Palvenor$"), [])

    def test_control_q_ends_with_status_0(self):
        app = self.start_app()
        self.service.wait_for_report("home")
        window = self.x.wait_for_window(name="^Palvenor$")
        self.x.key("ctrl+q", window=window)
        self.assertEqual(app.wait(timeout=30), 0)

    def test_a_second_launch_shows_the_running_window_and_ends(self):
        first = self.start_app()
        self.service.wait_for_report("home")
        window = self.x.wait_for_window(name="^Palvenor$")
        # Another window has the focus; the second launch brings the running
        # window forward.
        self.start_app(["xmessage", "-geometry", "+0+0", "holds the focus"])
        holder = self.x.wait_for_window(name="^xmessage$")
        self.x.focus(holder)
        self.service.wait_for(lambda: self.x.focused_window() == holder, 10, "no focus moved")
        second = self.start_app()
        self.assertEqual(second.wait(timeout=30), 0)
        self.service.wait_for(lambda: self.x.focused_window() == window, 30,
                              "the running window was not brought forward")
        self.assertTrue(first.running())
        self.assertEqual(self.x.search(name="^Palvenor$"), [window])
        self.assertEqual(len(self.service.requests(host="palvenor.test", path="/")), 1)


class NoDisplayTest(HarnessTestCase):
    display = False

    def test_a_start_without_a_display_aborts_with_the_start_up_failure(self):
        app = self.start_app()
        self.assertEqual(app.wait(timeout=60), -signal.SIGABRT)
        lines = app.stderr().splitlines()
        failures = [line for line in lines if line.startswith("Palvenor başlatılamadı: ")]
        self.assertEqual(len(failures), 1, lines)
        # The harness names X11 alone, and no display.
        self.assertEqual(failures[0], "Palvenor başlatılamadı: cannot open a display: DISPLAY is "
                         "not set; start Palvenor in a desktop session, or set DISPLAY to a "
                         "display server that is running (GDK_BACKEND is \"x11\")")
        # The line before it names the thread and the source position.
        header = lines[lines.index(failures[0]) - 1]
        self.assertIn("'main'", header)
        self.assertIn("src/lib/run.cpp:", header)
        self.assertEqual(self.service.requests(), [])


class WebsiteDataTest(HarnessTestCase):
    routes = {
        "palvenor.test/": Response(
            html_page("""
              <script>
                var before = {cookie: document.cookie,
                              stored: localStorage.getItem('kept')};
                localStorage.setItem('kept', 'from the first run');
                report('home', before);
              </script>"""),
            headers=[("Set-Cookie", "session=abc123; Max-Age=86400; Path=/")]),
    }

    def test_cookies_and_local_storage_survive_a_restart(self):
        first = self.start_app()
        # The service's answer sets the cookie; nothing was stored before.
        self.assertEqual(self.service.wait_for_report("home"),
                         {"cookie": "session=abc123", "stored": None})
        self.assertNotIn("Cookie", self.service.requests(host="palvenor.test", path="/")[0].headers)
        window = self.x.wait_for_window(name="^Palvenor$")
        # Quitting at once: nothing waits for the engine to write its data.
        self.x.key("ctrl+q", window=window)
        self.assertEqual(first.wait(timeout=30), 0)

        second = self.restart_app(first)
        self.service.wait_for(lambda: len(self.service.reports("home")) == 2, 30,
                              "the second run did not report")
        self.assertEqual(self.service.reports("home")[1].value,
                         {"cookie": "session=abc123", "stored": "from the first run"})
        self.assertIn("session=abc123",
                      self.service.requests(host="palvenor.test", path="/")[1].headers["Cookie"])
        second.stop()


class CrashTest(HarnessTestCase):
    routes = {"palvenor.test/": HOME}

    def test_a_killed_page_process_reloads_the_page(self):
        app = self.start_app()
        self.service.wait_for_report("home")
        killed = app.kill_web_processes()
        self.assertTrue(killed)
        self.service.wait_for(lambda: len(self.service.reports("home")) == 2, 30,
                              "the page did not load again")
        self.assertTrue(app.running())
        self.assertEqual(len(self.x.search(name="^Palvenor$")), 1)


if __name__ == "__main__":
    unittest.main()
