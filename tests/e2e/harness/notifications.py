# SPDX-License-Identifier: MIT
"""The notification server stand-in (notification_server.py), driven from a test."""

import json
import subprocess
import threading
from pathlib import Path

from .waiting import wait_for

SERVER = Path(__file__).with_name("notification_server.py")
# Debian's interpreter, which has the GObject bindings the stand-in needs.
SYSTEM_PYTHON = "/usr/bin/python3"


class NotificationServer:
    """Owns org.freedesktop.Notifications on the session bus at `bus_address`
    and records every notification shown through it."""

    def __init__(self, bus_address):
        self._process = subprocess.Popen(
            [SYSTEM_PYTHON, str(SERVER)], env={"DBUS_SESSION_BUS_ADDRESS": bus_address},
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self._records = []
        self._lock = threading.Condition()
        threading.Thread(target=self._read, daemon=True).start()
        self.wait_for(lambda records: any(r.get("ready") for r in records), 30,
                      "the notification server did not start")

    def _read(self):
        for line in self._process.stdout:
            with self._lock:
                self._records.append(json.loads(line))
                self._lock.notify_all()

    def notifications(self):
        """The Notify calls so far, oldest first: id, app_name, summary, body,
        actions (key, label, key, label, …) and hints."""
        with self._lock:
            return [record for record in self._records if "summary" in record]

    def closed(self):
        with self._lock:
            return [record["closed"] for record in self._records if "closed" in record]

    def wait_for(self, probe, timeout, message):
        """Waits until `probe(records)` holds; AssertionError after `timeout`."""
        wait_for(self._lock, lambda: probe(self._records), timeout,
                 lambda: f"{message}; the server got {self._records}")

    def wait_for_notifications(self, count, timeout=30.0):
        self.wait_for(lambda _: len(self.notifications()) >= count, timeout,
                      f"no {count} notifications")
        return self.notifications()

    def invoke(self, notification_id, action="default"):
        """Clicks the notification ("default") or one of its buttons (its key)."""
        self._process.stdin.write(f"invoke {notification_id} {action}\n")
        self._process.stdin.flush()

    def close(self):
        if self._process.poll() is None:
            self._process.stdin.close()
            try:
                self._process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self._process.kill()
                self._process.wait()
        self._process.stdout.close()
