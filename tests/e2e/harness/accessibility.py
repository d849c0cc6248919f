# SPDX-License-Identifier: MIT
"""What a screen reader sees of the program: the accessibility bus of the
test's session, and the program's AT-SPI tree read from it."""

import json
import os
import subprocess
from pathlib import Path

from .processes import end_process
from .testcase import HarnessTestCase
from .waiting import wait_for

BUS_LAUNCHER = Path("/usr/libexec/at-spi-bus-launcher")
READER = Path(__file__).with_name("accessibility_reader.py")
# pyatspi is Debian's package of the system's Python, whichever python3 runs the tests.
SYSTEM_PYTHON = "/usr/bin/python3"


def accessible_environment():
    """The program's environment for a run that a screen reader may read: the
    harness turns the toolkit's accessibility bridge off everywhere else."""
    environment = {"NO_AT_BRIDGE": "0"}
    if os.environ.get("PALVENOR_SANITIZED") == "1":
        # The bridge keeps its bus connection and what it read from it for
        # the life of the process; LeakSanitizer knows those allocations by
        # the bridge's libraries in their stacks (lsan_suppressions.txt),
        # which only the slow unwinder follows through the system's
        # libraries, built without frame pointers.
        environment["ASAN_OPTIONS"] = ":".join(
            filter(None, [os.environ.get("ASAN_OPTIONS"), "fast_unwind_on_malloc=0"]))
    return environment


def missing():
    """Why the tree cannot be read here, or None."""
    if not BUS_LAUNCHER.exists():
        return f"{BUS_LAUNCHER} is missing (package at-spi2-core)"
    completed = subprocess.run([SYSTEM_PYTHON, "-c", "import pyatspi"], capture_output=True,
                               timeout=60, check=False)
    if completed.returncode != 0:
        return "pyatspi is missing (package python3-pyatspi)"
    return None


# The reader's exit status for a tree that changed under it (accessibility_reader.py).
CHANGED_WHILE_READ = 3


class TreeChanged(Exception):
    """A node went away while the tree was read; reading again is right."""


class AccessibilityBus:
    """The accessibility bus of the session, with its registry: started
    beside the session bus, as a desktop session starts it."""

    def __init__(self, session):
        self._environment = session.environment()
        self._process = subprocess.Popen(
            [str(BUS_LAUNCHER), "--launch-immediately"], env=self._environment,
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            start_new_session=True)

    def close(self):
        # The launcher's bus and registry are in its process group.
        try:
            os.killpg(self._process.pid, 15)
        except ProcessLookupError:
            pass
        end_process(self._process)

    def _read(self, *arguments):
        completed = subprocess.run([SYSTEM_PYTHON, str(READER), *arguments],
                                   env=self._environment, capture_output=True, text=True,
                                   timeout=120, check=False)
        if completed.returncode == CHANGED_WHILE_READ:
            raise TreeChanged(completed.stderr.strip())
        if completed.returncode != 0:
            raise AssertionError(f"the accessibility reader failed: {completed.stderr}")
        return json.loads(completed.stdout)

    def tree(self, app):
        """The program's tree as nested dicts (role, name, states, text, actions,
        children), or None while it is not on the bus."""
        return self._read("tree", str(app.pid))

    def activate(self, app, role, name):
        """Performs the first action of the first node of that role and name;
        False when there is no such node or it refused (TreeChanged when the
        node went while it was looked for)."""
        return self._read("activate", str(app.pid), role, name)

    def wait_for(self, app, condition, what, timeout=60.0):
        """The first tree for which condition(tree) is true."""
        last = [None]

        def matching():
            try:
                last[0] = self.tree(app)
            except TreeChanged:
                last[0] = None
            return last[0] if last[0] is not None and condition(last[0]) else None

        return wait_for(None, matching, timeout,
                        lambda: f"no {what} in the accessibility tree: {str(last[0])[:3000]}",
                        poll=0.5)


def nodes(tree):
    """Every node of the tree, the root first."""
    pending = [tree]
    while pending:
        node = pending.pop(0)
        yield node
        pending.extend(node["children"])


def find(tree, role, name=None):
    """The nodes of that role (and name, if given)."""
    return [node for node in nodes(tree)
            if node["role"] == role and (name is None or node["name"] == name)]


class AccessibleTestCase(HarnessTestCase):
    """A test whose session has an accessibility bus (`self.bus`), skipped
    where the tree cannot be read; `start_accessible` starts a program that
    joins it."""

    def setUp(self):
        if reason := missing():
            self.skipTest(reason)
        super().setUp()
        self.bus = AccessibilityBus(self.session)
        self.addCleanup(self.bus.close)

    def start_accessible(self, command=None, extra_environment=None):
        return self.start_app(command, {**accessible_environment(), **(extra_environment or {})})
