# SPDX-License-Identifier: MIT
"""A machine where the engine's sandbox cannot start, or where bubblewrap
hangs: the program ends its start-up with the set-up failure's line that
says why and what to do, instead of the engine's own abort when its first
page process cannot start; it waits for bubblewrap a few seconds at most, and
a quit signal during that wait ends it at once with status 0."""

import os
import shutil
import signal
import stat
import time
import unittest

from harness import HarnessTestCase, html_page
from harness.session import program_path
from harness.waiting import wait_for

HOME = html_page("<script>report('home', location.href);</script>")
BUBBLEWRAP = "/usr/bin/bwrap"
REFUSAL = "bwrap: Creating new namespace failed: Operation not permitted"
SETUP_FAILURE = ("Failed to setup app: error encountered during setup hook: "
                 "failed to create webview: the web engine's sandbox cannot start: ")
REFUSED_LINE = (
    SETUP_FAILURE + "bubblewrap cannot create its namespaces (/usr/bin/bwrap ended with "
    f"status 1 and said \"{REFUSAL}\"). Let unprivileged users create user namespaces (sysctl "
    "kernel.unprivileged_userns_clone=1, and on systems with AppArmor's restriction "
    "kernel.apparmor_restrict_unprivileged_userns=0), or, in a container, allow it to create "
    "namespaces. Palvenor does not show its pages without the sandbox.")
HUNG_LINE = (
    SETUP_FAILURE + "bubblewrap did not finish (/usr/bin/bwrap was still running after "
    "5 seconds and was ended). Check that nothing holds it up (a security tool that asks "
    "before it lets namespaces be made, a file system that does not answer), then start "
    "Palvenor again. Palvenor does not show its pages without the sandbox.")
# How long the program waits for bubblewrap.
PROBE_LIMIT = 5.0


def refusing_after(seconds):
    return f"sleep {seconds}\necho '{REFUSAL}' >&2\nexit 1\n"


# A stand-in that never returns: it keeps a child of its own, as a hung
# bubblewrap may, which must go with it.
HANGING = "sleep 600 &\necho $! > \"$RECORD.child\"\nwait\n"


@unittest.skipUnless(os.geteuid() == 0 and shutil.which("unshare"),
                     "needs root to put a stand-in over bubblewrap in a mount namespace")
class BrokenSandboxTest(HarnessTestCase):
    routes = {"palvenor.test/": HOME}

    def start_with_stand_in(self, name, script):
        """Starts the program where the engine's bubblewrap is `script`, in a
        mount namespace of the program's own; the stand-in writes its process
        id beside itself when it starts."""
        stand_in = self.home.path / name
        # It runs as /usr/bin/bwrap: it names its records by their place here.
        stand_in.write_text(f"#!/bin/sh\nRECORD='{stand_in}'\necho $$ > \"$RECORD.pid\"\n{script}")
        stand_in.chmod(stand_in.stat().st_mode | stat.S_IXUSR)
        app = self.start_app(command=[
            "unshare", "--mount", "--propagation", "private", "--",
            "sh", "-c", f'mount --bind "$1" {BUBBLEWRAP} && exec "$2"', "sh",
            str(stand_in), str(program_path())])
        return app, stand_in

    def assertSetupFailure(self, app, line):
        self.assertEqual(app.wait(timeout=60), -signal.SIGABRT, app.stderr())
        lines = app.stderr().splitlines()
        failures = [entry for entry in lines if entry.startswith("Failed to setup app: ")]
        self.assertEqual(failures, [line], lines)
        self.assertFalse([entry for entry in lines if entry.startswith("Palvenor başlatılamadı")])
        self.assertIn("'main'", lines[lines.index(line) - 1])
        self.assertEqual(self.service.requests(host="palvenor.test"), [])

    def test_a_bubblewrap_that_cannot_make_namespaces_ends_the_start_clearly(self):
        for name, script, line in [
            ("at once", refusing_after(0), REFUSED_LINE),
            # Late, but within the wait: the refusal itself is told.
            ("after 3 s", refusing_after(3), REFUSED_LINE),
        ]:
            with self.subTest(name):
                app, _ = self.start_with_stand_in(f"bwrap-{name.replace(' ', '-')}", script)
                self.assertSetupFailure(app, line)

    def test_a_bubblewrap_that_never_returns_ends_the_start_after_the_wait(self):
        app, stand_in = self.start_with_stand_in("bwrap", HANGING)
        started = time.monotonic()
        self.assertSetupFailure(app, HUNG_LINE)
        waited = time.monotonic() - started
        self.assertGreaterEqual(waited, PROBE_LIMIT)
        self.assertLess(waited, PROBE_LIMIT + 20)
        self.assertProbeGone(stand_in)

    def test_a_quit_signal_during_the_wait_for_bubblewrap_ends_the_program_at_once(self):
        cases = [
            ("hanging, SIGTERM", HANGING, signal.SIGTERM),
            ("hanging, SIGINT", HANGING, signal.SIGINT),
            ("hanging, SIGHUP", HANGING, signal.SIGHUP),
            ("refusing after 3 s, SIGTERM", refusing_after(3), signal.SIGTERM),
        ]
        for number, (name, script, quit_signal) in enumerate(cases):
            with self.subTest(name):
                app, stand_in = self.start_with_stand_in(f"bwrap-{number}", script)
                self.wait_for_file(stand_in.with_name(stand_in.name + ".pid"), app)
                # Well inside the wait, as a user's Control-C or the session's end would come.
                time.sleep(1)
                os.kill(app.pid, quit_signal)
                sent = time.monotonic()
                self.assertEqual(app.wait(timeout=30), 0, app.stderr())
                self.assertLess(time.monotonic() - sent, 2.0)
                self.assertNotIn("Failed to setup app", app.stderr())
                self.assertProbeGone(stand_in)

    def wait_for_file(self, path, app):
        def written():
            self.assertTrue(app.running(), app.stderr())
            return path.exists() and path.read_text().strip()

        wait_for(None, written, 30, lambda: f"{path.name} did not come", poll=0.02)

    def assertProbeGone(self, stand_in):
        """Neither the stand-in nor a child of its own outlives the check."""
        for suffix in (".pid", ".child"):
            record = stand_in.with_name(stand_in.name + suffix)
            if not record.exists():
                continue
            pid = int(record.read_text())
            wait_for(None, lambda: not os.path.exists(f"/proc/{pid}") or _zombie(pid), 5,
                     lambda: f"process {pid} ({suffix}) lives on", poll=0.05)


def _zombie(pid):
    try:
        with open(f"/proc/{pid}/stat", encoding="ascii") as status:
            return status.read().rpartition(")")[2].split()[0] == "Z"
    except OSError:
        return True


if __name__ == "__main__":
    unittest.main()
