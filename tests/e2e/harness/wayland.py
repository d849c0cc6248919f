# SPDX-License-Identifier: MIT
"""A Wayland desktop for the program: weston nested in the test's X display.

Nested, weston has a seat (the X server's keyboard and pointer): keys sent
to its X window with xdotool reach the focused Wayland client, and the
client's pixels are on the X screen for screenshots. Its kiosk shell shows
each window full size in weston's output."""

import subprocess

from .processes import end_process
from .waiting import wait_for

SOCKET = "palvenor-wayland"
OUTPUT_WIDTH, OUTPUT_HEIGHT = 1300, 900


class NestedWeston:
    def __init__(self, session, x):
        self.log = session.home.path / "weston.log"
        self._socket = session.home.runtime / SOCKET
        with open(self.log, "wb") as log:
            self._process = subprocess.Popen(
                ["weston", "--backend=x11-backend.so", "--use-pixman", "--shell=kiosk-shell.so",
                 f"--socket={SOCKET}", f"--width={OUTPUT_WIDTH}", f"--height={OUTPUT_HEIGHT}",
                 "--idle-time=0", "--no-config"],
                env=session.environment(), stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        # A weston that has ended will not start: that fails at once.
        wait_for(None, lambda: self._socket.exists() or self._process.poll() is not None, 60,
                 lambda: f"weston did not start within 60 s: {self.log.read_text(errors='replace')}")
        if not self._socket.exists():
            raise AssertionError(f"weston did not start: {self.log.read_text(errors='replace')}")
        # Its X window: where keys go in, and where the output is seen.
        self.window = x.wait_for_window(class_name="^weston")
        x.focus(self.window)

    @staticmethod
    def client_environment():
        """A program's environment on this desktop: Wayland only, no X display."""
        return {"GDK_BACKEND": "wayland", "WAYLAND_DISPLAY": SOCKET, "DISPLAY": None}

    def close(self):
        end_process(self._process)
