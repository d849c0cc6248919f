# SPDX-License-Identifier: MIT
"""A Wayland desktop for the program: weston nested in the test's X display.

Nested, weston has a seat (the X server's keyboard and pointer): keys sent
to its X window with xdotool reach the focused Wayland client, and the
client's pixels are on the X screen for screenshots. Its kiosk shell shows
each window full size in weston's output."""

import subprocess
import time

from .processes import end_process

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
        deadline = time.monotonic() + 60
        while not self._socket.exists():
            if self._process.poll() is not None or time.monotonic() > deadline:
                raise AssertionError(f"weston did not start: {self.log.read_text(errors='replace')}")
            time.sleep(0.1)
        # Its X window: where keys go in, and where the output is seen.
        self.window = x.wait_for_window(class_name="^weston")
        x.focus(self.window)

    @staticmethod
    def client_environment():
        """A program's environment on this desktop: Wayland only, no X display."""
        return {"GDK_BACKEND": "wayland", "WAYLAND_DISPLAY": SOCKET, "DISPLAY": None}

    def close(self):
        end_process(self._process)
