# SPDX-License-Identifier: MIT
"""What `./x run` and `./x demo` show of the build before the program starts:
nothing while the build succeeds (its lines go into a log), and the whole of
its output, with the log named, when it fails; the program then never starts.

A stand-in for cmake prints what a build prints, so that the real build folder
is left alone; a stand-in for dpkg-query says every package is installed."""

import os
import stat
import subprocess
import unittest

from harness import HarnessTestCase, html_page
from harness.session import REPO
from harness.terminal import foreign_lines, offline

X = REPO / "x"
BUILD_LINES = ["[ 50%] Building CXX object src/CMakeFiles/palvenor.dir/main.cpp.o",
               "[100%] Built target palvenor"]
FAKE_CMAKE = f"""#!/bin/sh
case "$1" in
--preset) echo "-- Configuring done"; echo "-- Build files have been written to: build" ;;
--build)
    printf '%s\\n' {" ".join(repr(line) for line in BUILD_LINES)}
    if [ -n "${{FAKE_BUILD_FAILS:-}}" ]; then
        echo "main.cpp:1:1: error: expected declaration" >&2
        exit 2
    fi ;;
esac
"""
FAKE_DPKG_QUERY = "#!/bin/sh\nprintf 'install ok installed'\n"
DEMO_LINE = r"Demo service for http://palvenor\.test/ at \S+; close the window to end\."


class QuietBuildTest(HarnessTestCase):
    routes = {"palvenor.test/": html_page("<script>report('home', 1)</script>")}

    def setUp(self):
        super().setUp()
        self.tools = self.home.path / "fake-tools"
        self.tools.mkdir()
        for name, text in (("cmake", FAKE_CMAKE), ("dpkg-query", FAKE_DPKG_QUERY)):
            path = self.tools / name
            path.write_text(text)
            path.chmod(path.stat().st_mode | stat.S_IXUSR)
        self.log = self.home.path / "build.log"
        self.environment = {"PATH": f"{self.tools}:{os.environ.get('PATH', '/usr/bin:/bin')}",
                            "PALVENOR_BUILD_LOG": str(self.log),
                            "PALVENOR_SESSION_BUS_LOG": str(self.home.path / "bus.log")}

    def test_a_build_that_succeeds_prints_nothing_before_the_program(self):
        # Each command, as the test runs it, and the lines it prints itself.
        # Where no session bus runs, as test_quiet_start has it: the program's
        # own bus then keeps what the engine and the bus's helpers say.
        runs = {
            "run": (offline(["env", "-u", "DBUS_SESSION_BUS_ADDRESS", X, "run"]), []),
            "demo": (["env", "-u", "DBUS_SESSION_BUS_ADDRESS", X, "demo"], [DEMO_LINE]),
        }
        for name, (command, own_lines) in runs.items():
            with self.subTest(command=name):
                # Each command's own build writes the log anew.
                self.log.unlink(missing_ok=True)
                app = self.start_app(command, extra_environment=self.environment)
                window = self.x.wait_for_window(name="^Palvenor$", timeout=90)
                self.x.key("ctrl+q", window=window)
                self.assertEqual(app.wait(timeout=60), 0)
                self.x.wait_for_no_window(name="^Palvenor$")
                self.assertEqual(foreign_lines(app, own_lines), [])
                # The build's lines are kept in the log.
                self.assertEqual(self.log.read_text().splitlines()[-2:], BUILD_LINES)

    def test_a_build_that_fails_prints_its_output_and_starts_nothing(self):
        environment = {**os.environ, **self.environment, "FAKE_BUILD_FAILS": "1"}
        for name in ("run", "demo"):
            with self.subTest(command=name):
                completed = subprocess.run(offline([X, name]), env=environment,
                                           capture_output=True, text=True, timeout=120)
                self.assertEqual(completed.returncode, 1)
                lines = completed.stderr.splitlines()
                for line in [*BUILD_LINES, "main.cpp:1:1: error: expected declaration"]:
                    self.assertIn(line, lines)
                self.assertIn(str(self.log), lines[-1])
                self.assertEqual(completed.stdout, "")
                self.assertEqual(self.x.search(name="^Palvenor$"), [])


if __name__ == "__main__":
    unittest.main()
