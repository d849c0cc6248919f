# SPDX-License-Identifier: MIT
"""What the terminal shows for `./x run` and `./x demo` where no session bus
runs: the program's own output only. The bus started for the program and the
helpers it starts write into a log file instead, which is named once when the
program fails."""

import os
import subprocess
import unittest

from harness import HarnessTestCase, html_page
from harness.session import REPO, program_path
from harness.terminal import foreign_lines

PROGRAMS = REPO / "build" / "release" / "src"
WITH_SESSION_BUS = REPO / "tools" / "with-session-bus"


class QuietStartTest(HarnessTestCase):
    routes = {"palvenor.test/": html_page("<script>report('home', 1)</script>")}

    def test_the_terminal_shows_only_the_programs_own_output(self):
        # Each run: its command and the patterns of the lines it prints itself.
        runs = {
            "run": ([WITH_SESSION_BUS, program_path()], []),
            "demo": (["python3", REPO / "demo" / "run.py", PROGRAMS / "palvenor-demo"],
                     [r"Demo service for http://palvenor\.test/ at \S+; close the window to end\."]),
        }
        for name, (command, own_lines) in runs.items():
            with self.subTest(command=name):
                log = self.home.path / f"{name}-session-bus.log"
                app = self.start_app(["env", "-u", "DBUS_SESSION_BUS_ADDRESS", *command],
                                     extra_environment={"PALVENOR_SESSION_BUS_LOG": str(log)})
                window = self.x.wait_for_window(name="^Palvenor$", timeout=90)
                self.x.key("ctrl+q", window=window)
                self.assertEqual(app.wait(timeout=60), 0)
                self.x.wait_for_no_window(name="^Palvenor$")
                self.assertEqual(foreign_lines(app, own_lines), [])
                # What the bus's helpers said is kept, not lost.
                self.assertNotEqual(log.read_text().strip(), "")

    def test_the_log_is_named_once_when_the_program_fails(self):
        log = self.home.path / "session-bus.log"
        environment = {name: value for name, value in os.environ.items()
                       if name != "DBUS_SESSION_BUS_ADDRESS"}
        environment["PALVENOR_SESSION_BUS_LOG"] = str(log)
        # The program's command, its exit status and how often the log is named.
        cases = [(["true"], 0, 0), (["sh", "-c", "echo own >&2; exit 3"], 3, 1)]
        for command, status, mentions in cases:
            with self.subTest(command=command):
                completed = subprocess.run([WITH_SESSION_BUS, *command], env=environment,
                                           capture_output=True, text=True, timeout=60)
                self.assertEqual(completed.returncode, status)
                lines = completed.stderr.splitlines()
                self.assertEqual(lines.count("own"), 1 if status else 0)
                self.assertEqual(len([line for line in lines if str(log) in line]), mentions,
                                 lines)


if __name__ == "__main__":
    unittest.main()
