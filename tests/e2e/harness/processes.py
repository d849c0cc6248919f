# SPDX-License-Identifier: MIT
"""The processes of a test: one run of a program (App), its descendants and
their memory, read from /proc.
"""

import os
import re
import signal
import subprocess
import time
from pathlib import Path

from .waiting import wait_for


# GLib's log lines: "(name:pid): Domain-LEVEL **: …" or "** (name:pid): LEVEL **: …".
LOG_LINE = re.compile(r"^(?:\*\* )?\((?P<process>[^:()]+):\d+\): ")
# The engine's helper processes. A sandboxed one that logs before it has
# named itself shows as "process".
ENGINE_PROCESSES = ("WebKitWebProcess", "WebKitNetworkProcess", "WebKitGPUProcess", "process")


def program_lines(stderr):
    """The lines of `stderr` that the program itself wrote: all but the GLib
    log lines of the engine's helper processes, which share its standard
    error (on a test desktop they warn of the portal, the accessibility bus
    or a credentials socket closed while they start)."""
    own = []
    for line in stderr.splitlines():
        match = LOG_LINE.match(line)
        if not (match and match["process"].startswith(ENGINE_PROCESSES)):
            own.append(line)
    return own


class App:
    """One run of a program in the test's world, its output kept in files."""

    def __init__(self, command, environment, log_folder, name="app"):
        self.command = [str(part) for part in command]
        self._stdout_path = log_folder / f"{name}.stdout"
        self._stderr_path = log_folder / f"{name}.stderr"
        with open(self._stdout_path, "wb") as stdout, open(self._stderr_path, "wb") as stderr:
            self.started = time.monotonic()
            self.process = subprocess.Popen(self.command, env=environment,
                                            stdin=subprocess.DEVNULL, stdout=stdout,
                                            stderr=stderr, start_new_session=True)
        self.pid = self.process.pid

    def wait(self, timeout=30.0):
        """The exit status: the exit code, or minus the signal number."""
        return self.process.wait(timeout=timeout)

    def running(self):
        return self.process.poll() is None

    def stdout(self):
        return self._stdout_path.read_text(errors="replace")

    def stderr(self):
        return self._stderr_path.read_text(errors="replace")

    def descendants(self):
        """(pid, command name) of every living process below this one."""
        return [(pid, _comm(pid)) for pid in _descendants(self.pid)]

    def web_process_pids(self):
        # The kernel keeps 15 characters of the name "WebKitWebProcess".
        return [pid for pid, name in self.descendants() if name.startswith("WebKitWebProces")]

    def wait_for_web_process(self, timeout=30.0):
        return wait_for(None, self.web_process_pids, timeout,
                        lambda: f"no web process; children: {self.descendants()}")

    def kill_web_processes(self):
        """Kills the page processes (SIGKILL), as a crash would end them."""
        pids = self.web_process_pids()
        for pid in pids:
            _signal(pid, signal.SIGKILL)
        return pids

    def pss_kib(self):
        """Proportional set size of the process and all its descendants, in KiB."""
        return sum(_pss_kib(pid) for pid in [self.pid, *_descendants(self.pid)])

    def own_pss_kib(self):
        """Proportional set size of the program's own process (the host), in KiB."""
        return _pss_kib(self.pid)

    def own_resident_kib(self):
        """Resident set of the program's own process (the host), in KiB."""
        return _kib_field(f"/proc/{self.pid}/status", "VmRSS")

    def stop(self):
        """Ends the program and everything it started, if still running."""
        for pid in [*_descendants(self.pid), self.pid]:
            _signal(pid, signal.SIGKILL)
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            pass


def end_process(process):
    """Ends a helper process of the world: politely, then by force."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def _signal(pid, number):
    try:
        os.kill(pid, number)
    except ProcessLookupError:
        pass


def _comm(pid):
    try:
        return Path(f"/proc/{pid}/comm").read_text().strip()
    except OSError:
        return ""


def _descendants(root):
    children = {}
    for entry in Path("/proc").iterdir():
        if not entry.name.isdigit():
            continue
        try:
            # The command name may hold spaces and parentheses: split after the last ")".
            fields = (entry / "stat").read_text().rpartition(")")[2].split()
        except OSError:
            continue
        children.setdefault(int(fields[1]), []).append(int(entry.name))
    found, pending = [], [root]
    while pending:
        for child in children.get(pending.pop(), []):
            found.append(child)
            pending.append(child)
    return found


def _kib_field(path, name):
    """The KiB of field `name` in a /proc file; 0 once the process is gone."""
    try:
        for line in Path(path).read_text().splitlines():
            if line.startswith(name + ":"):
                return int(line.split()[1])
    except OSError:
        pass
    return 0


def _pss_kib(pid):
    return _kib_field(f"/proc/{pid}/smaps_rollup", "Pss")
