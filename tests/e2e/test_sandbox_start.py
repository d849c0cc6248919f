# SPDX-License-Identifier: MIT
"""A machine where the engine's sandbox cannot start: the program ends its
start-up with a line that says why and what to do, as start-up failures do,
instead of the engine's own abort when its first page process cannot start."""

import os
import shutil
import signal
import stat
import unittest

from harness import HarnessTestCase, html_page
from harness.session import program_path

HOME = html_page("<script>report('home', location.href);</script>")
BUBBLEWRAP = "/usr/bin/bwrap"
REFUSAL = "bwrap: Creating new namespace failed: Operation not permitted"


@unittest.skipUnless(os.geteuid() == 0 and shutil.which("unshare"),
                     "needs root to put a stand-in over bubblewrap in a mount namespace")
class BrokenSandboxTest(HarnessTestCase):
    routes = {"palvenor.test/": HOME}

    def test_a_bubblewrap_that_cannot_make_namespaces_ends_the_start_clearly(self):
        # In a mount namespace of the program's own, the engine's bubblewrap
        # is a stand-in that fails as one without namespaces does.
        stand_in = self.home.path / "bwrap"
        stand_in.write_text(f"#!/bin/sh\necho '{REFUSAL}' >&2\nexit 1\n")
        stand_in.chmod(stand_in.stat().st_mode | stat.S_IXUSR)
        app = self.start_app(command=[
            "unshare", "--mount", "--propagation", "private", "--",
            "sh", "-c", f'mount --bind "$1" {BUBBLEWRAP} && exec "$2"', "sh",
            str(stand_in), str(program_path())])
        self.assertEqual(app.wait(timeout=60), -signal.SIGABRT, app.stderr())
        lines = app.stderr().splitlines()
        failures = [line for line in lines if line.startswith("Palvenor başlatılamadı: ")]
        self.assertEqual(len(failures), 1, lines)
        self.assertIn("sandbox cannot start", failures[0])
        self.assertIn(REFUSAL, failures[0])
        self.assertIn("user namespaces", failures[0])
        self.assertIn("'main'", lines[lines.index(failures[0]) - 1])
        self.assertEqual(self.service.requests(host="palvenor.test"), [])


if __name__ == "__main__":
    unittest.main()
