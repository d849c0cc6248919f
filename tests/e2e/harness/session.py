# SPDX-License-Identifier: MIT
"""The test's own world: an X display, a session bus, a home folder, and the
program under test started into them.
"""

import os
import shutil
import signal
import subprocess
import tempfile
import time
from pathlib import Path

REPO = Path(__file__).resolve().parents[3]
DEFAULT_PROGRAM = REPO / "build" / "release" / "src" / "palvenor-e2e"
RECORDER = REPO / "tests" / "e2e" / "recorder"


def program_path():
    """The program under test: $PALVENOR_PROGRAM, else the release build's test program."""
    return Path(os.environ.get("PALVENOR_PROGRAM") or DEFAULT_PROGRAM)


class Xvfb:
    """A virtual X server on a free display number."""

    def __init__(self, screen="1600x1200x24"):
        read_end, write_end = os.pipe()
        self._process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen, "-nolisten", "tcp",
             "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        # Xvfb writes the display number once it accepts clients.
        with os.fdopen(read_end) as numbers:
            number = numbers.readline().strip()
        if not number:
            self._process.kill()
            raise RuntimeError("Xvfb did not start")
        self.display = f":{number}"

    def close(self):
        _end(self._process)


# A session bus that starts no services on demand. The standard session
# configuration would activate the desktop portals for GTK; in a test world
# without a desktop they stall start-up for up to GTK's 25 s D-Bus timeout when
# several programs start at once, and outlive the test. Without activation
# GTK is told at once that no portal is there and uses its own dialogs.
SESSION_BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


class SessionBus:
    """A private D-Bus session bus (GtkApplication needs one for its single instance)."""

    def __init__(self, config_folder):
        config = Path(config_folder) / "session-bus.conf"
        config.write_text(SESSION_BUS_CONFIG)
        self._process = subprocess.Popen(
            ["dbus-daemon", f"--config-file={config}", "--nofork", "--nopidfile",
             "--print-address=1"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.address = self._process.stdout.readline().strip()
        if not self.address:
            self._process.kill()
            raise RuntimeError("dbus-daemon did not start")

    def close(self):
        _end(self._process)
        self._process.stdout.close()


class Home:
    """A temporary home folder with the XDG folders under it."""

    def __init__(self):
        self.path = Path(tempfile.mkdtemp(prefix="palvenor-e2e-home-"))
        self.data = self.path / ".local" / "share"
        self.cache = self.path / ".cache"
        self.config = self.path / ".config"
        self.runtime = self.path / "runtime"
        self.downloads = self.path / "Downloads"
        for folder in (self.data, self.cache, self.config):
            folder.mkdir(parents=True)
        self.runtime.mkdir(mode=0o700)
        # GLib reads the download folder from here, not from the environment.
        (self.config / "user-dirs.dirs").write_text(
            f'XDG_DOWNLOAD_DIR="{self.downloads}"\n')
        # A blinking caret would make two pictures of one state differ.
        (self.config / "gtk-3.0").mkdir()
        (self.config / "gtk-3.0" / "settings.ini").write_text(
            "[Settings]\ngtk-cursor-blink=false\n")

    @property
    def opener_log(self):
        return self.path / "opener.log"

    def environment(self):
        return {
            "HOME": str(self.path),
            "XDG_DATA_HOME": str(self.data),
            "XDG_CACHE_HOME": str(self.cache),
            "XDG_CONFIG_HOME": str(self.config),
            "XDG_RUNTIME_DIR": str(self.runtime),
            "XDG_DOWNLOAD_DIR": str(self.downloads),
        }

    def opener_calls(self):
        """The recorder's runs, oldest first, each as its exact list of arguments."""
        if not self.opener_log.exists():
            return []
        return parse_opener_log(self.opener_log.read_bytes())

    def close(self):
        shutil.rmtree(self.path, ignore_errors=True)


def parse_opener_log(data):
    """Parses the recorder's log: per run the argument count, then each argument,
    each followed by NUL, then a newline."""
    calls, position = [], 0
    while position < len(data):
        end = data.index(b"\0", position)
        count = int(data[position:end])
        position = end + 1
        arguments = []
        for _ in range(count):
            end = data.index(b"\0", position)
            arguments.append(data[position:end].decode("utf-8", "surrogateescape"))
            position = end + 1
        if data[position:position + 1] != b"\n":
            raise ValueError(f"malformed opener log at byte {position}")
        position += 1
        calls.append(arguments)
    return calls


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
        deadline = time.monotonic() + timeout
        while not (pids := self.web_process_pids()):
            if time.monotonic() > deadline:
                raise AssertionError(f"no web process; children: {self.descendants()}")
            time.sleep(0.1)
        return pids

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

    def stop(self):
        """Ends the program and everything it started, if still running."""
        for pid in [*_descendants(self.pid), self.pid]:
            _signal(pid, signal.SIGKILL)
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            pass


class Session:
    """Display, bus and home for one test; starts programs into them.

    `display=False` gives a world without an X display, to see a start fail.
    """

    def __init__(self, service, display=True, home=None):
        self.service = service
        self.xvfb = Xvfb() if display else None
        self.home = home or Home()
        self.bus = SessionBus(self.home.path)
        self.apps = []

    @property
    def display(self):
        return self.xvfb.display if self.xvfb else None

    def environment(self, extra=None):
        environment = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "LANG": "C.UTF-8",
            "DBUS_SESSION_BUS_ADDRESS": self.bus.address,
            "http_proxy": self.service.proxy_url,
            "HTTP_PROXY": self.service.proxy_url,
            "no_proxy": "",
            "NO_AT_BRIDGE": "1",
            "GDK_BACKEND": "x11",
            **self.home.environment(),
        }
        if self.display:
            environment["DISPLAY"] = self.display
        # Sanitizer settings of the build under test pass through.
        for name in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"):
            if name in os.environ:
                environment[name] = os.environ[name]
        # A value of None takes the variable away (e.g. the proxy, to reach a
        # loopback address directly).
        for name, value in (extra or {}).items():
            if value is None:
                environment.pop(name, None)
            else:
                environment[name] = value
        return environment

    def start(self, command=None, extra_environment=None):
        """Starts `command` (default: the program under test) and returns its App."""
        command = command or [program_path()]
        app = App(command, self.environment(extra_environment), self.home.path,
                  name=f"run{len(self.apps)}")
        self.apps.append(app)
        return app

    def close(self, keep_home=False):
        for app in self.apps:
            app.stop()
        self.bus.close()
        if self.xvfb:
            self.xvfb.close()
        if not keep_home:
            self.home.close()


def _end(process):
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


def _pss_kib(pid):
    try:
        for line in Path(f"/proc/{pid}/smaps_rollup").read_text().splitlines():
            if line.startswith("Pss:"):
                return int(line.split()[1])
    except OSError:
        pass
    return 0
