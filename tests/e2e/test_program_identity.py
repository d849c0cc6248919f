# SPDX-License-Identifier: MIT
"""How the program shows itself to the system: its process name, the demo's
identity of its own, and nothing left running once the window has closed."""

import os
import subprocess
import unittest
import uuid
from pathlib import Path

from harness import HarnessTestCase, html_page
from harness.session import REPO, program_path

PROGRAMS = REPO / "build" / "release" / "src"
WITH_SESSION_BUS = REPO / "tools" / "with-session-bus"

COOKIE_PAGE = html_page("<script>report('cookie', document.cookie);"
                        "document.cookie = 'visited=yes; Max-Age=3600';</script>")


class ProcessNameTest(HarnessTestCase):
    def test_ps_and_pgrep_know_the_program_by_its_own_name(self):
        for program in (PROGRAMS / "palvenor", program_path()):
            with self.subTest(program=program.name):
                app = self.start_app([program])
                self.x.wait_for_window(name="^Palvenor$", pid=app.pid)
                self.assertEqual(Path(f"/proc/{app.pid}/comm").read_text().strip(), program.name)
                ps = subprocess.run(["ps", "-o", "comm=", "-p", str(app.pid)],
                                    capture_output=True, text=True, check=True).stdout.strip()
                self.assertEqual(ps, program.name)
                pgrep = subprocess.run(["pgrep", "-x", program.name], capture_output=True,
                                       text=True).stdout.split()
                self.assertIn(str(app.pid), pgrep)
                app.stop()


class DemoIdentityTest(HarnessTestCase):
    routes = {"palvenor.test/": COOKIE_PAGE}

    def test_the_demo_shares_neither_cookies_nor_a_running_instance_with_the_program(self):
        demo = self.start_app([PROGRAMS / "palvenor-demo"])
        self.service.wait_for(lambda: len(self.service.reports("cookie")) == 1, 30,
                              "the demo did not load")
        # The real program (here its test build, of the same identity) starts
        # beside the running demo instead of handing over to it.
        program = self.start_app()
        self.service.wait_for(lambda: len(self.service.reports("cookie")) == 2, 30,
                              "the program did not load beside the demo")
        self.assertTrue(demo.running())
        self.assertTrue(program.running())
        self.assertEqual(len(self.x.search(name="^Palvenor$")), 2)
        self.assertEqual([r.value for r in self.service.reports("cookie")], ["", ""])

        # Each keeps its own cookies across a restart, and sees no other's.
        for app in (demo, program):
            self.x.key("ctrl+q", window=self.x.wait_for_window(name="^Palvenor$", pid=app.pid))
            self.assertEqual(app.wait(timeout=30), 0)
        self.start_app([PROGRAMS / "palvenor-demo"])
        self.service.wait_for(lambda: len(self.service.reports("cookie")) == 3, 30,
                              "the demo did not load again")
        self.assertEqual(self.service.reports("cookie")[2].value, "visited=yes")
        data = self.home.data
        self.assertTrue((data / "org.palvenor.desktop.demo").is_dir())
        self.assertTrue((data / "org.palvenor.desktop").is_dir())


class NothingLeftRunningTest(HarnessTestCase):
    routes = {"palvenor.test/": html_page("<script>report('home', 1)</script>")}

    def test_without_a_session_bus_the_bus_started_for_the_program_ends_with_it(self):
        for name, command in [
            ("run", [WITH_SESSION_BUS, program_path()]),
            ("demo", ["python3", REPO / "demo" / "run.py", PROGRAMS / "palvenor-demo"]),
        ]:
            with self.subTest(command=name):
                # Every process started for this run carries the marker in its environment.
                marker = uuid.uuid4().hex
                app = self.start_app(["env", "-u", "DBUS_SESSION_BUS_ADDRESS", *command],
                                     extra_environment={"PALVENOR_E2E_RUN": marker})
                window = self.x.wait_for_window(name="^Palvenor$", timeout=90)
                self.assertTrue(processes_with_marker(marker))
                self.x.key("ctrl+q", window=window)
                self.assertEqual(app.wait(timeout=60), 0)
                try:
                    self.service.wait_for(lambda: not processes_with_marker(marker), 30,
                                          "processes of the run outlived it")
                finally:
                    left = processes_with_marker(marker)
                    for pid, _ in left:
                        os.kill(pid, 9)
                self.assertEqual(left, [])
                self.x.wait_for_no_window(name="^Palvenor$")


def processes_with_marker(marker):
    """(pid, name) of each living process whose environment holds the marker."""
    needle = f"PALVENOR_E2E_RUN={marker}".encode()
    found = []
    for entry in Path("/proc").iterdir():
        if not entry.name.isdigit():
            continue
        try:
            if needle in (entry / "environ").read_bytes().split(b"\0"):
                found.append((int(entry.name), (entry / "comm").read_text().strip()))
        except OSError:
            continue
    return found


if __name__ == "__main__":
    unittest.main()
