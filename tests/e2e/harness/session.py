# SPDX-License-Identifier: MIT
"""The test's own world: an X display, a session bus and a home folder, into
which the program under test is started (its runs: processes.py).
"""

import os
import shutil
import subprocess
import tempfile
from pathlib import Path

from .processes import App, end_process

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
        end_process(self._process)


# A session bus that starts no services on demand. The standard session
# configuration would activate the desktop portals for GTK; in a test world
# without a desktop they stall start-up for up to GTK's 25 s D-Bus timeout when
# several programs start at once, and outlive the test. Without activation
# GTK is told at once that no portal is there and uses its own dialogs.
# The bus listens on a file in the test's folder rather than on an abstract
# socket, so that a program in a network namespace of its own (an offline
# machine) still reaches it.
SESSION_BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir={folder}</listen>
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
        config.write_text(SESSION_BUS_CONFIG.format(folder=config_folder))
        self._process = subprocess.Popen(
            ["dbus-daemon", f"--config-file={config}", "--nofork", "--nopidfile",
             "--print-address=1"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.address = self._process.stdout.readline().strip()
        if not self.address:
            self._process.kill()
            raise RuntimeError("dbus-daemon did not start")

    def close(self):
        end_process(self._process)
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

    def opener_environment(self):
        """The environment of the recorder's last run, as a dict."""
        entries = (self.path / "opener.environment").read_bytes().split(b"\0")[:-1]
        return dict(entry.decode("utf-8", "surrogateescape").split("=", 1) for entry in entries)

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
        environment.update(extra or {})
        # None in `extra` takes the variable away (a Wayland run has no
        # DISPLAY; a benchmark reaches a loopback address without the proxy).
        return {name: value for name, value in environment.items() if value is not None}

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
