# SPDX-License-Identifier: MIT
"""Waiting for what another thread or process records."""

import threading
import time

# How often a probe is asked again when nothing notifies the condition.
POLL_SECONDS = 0.1


def wait_for(condition, probe, timeout, failure, poll=POLL_SECONDS):
    """Waits until `probe()`, called while holding `condition` (a
    threading.Condition), gives a truthy value, and returns that value. The
    probe is asked again whenever the condition is notified, and at least every
    `poll` seconds. With `condition` None the probe reads what no thread of
    ours notifies (the display, /proc) and is asked every `poll` seconds.
    After `timeout` seconds: AssertionError with the text `failure()` gives
    (also called under the condition)."""
    condition = condition or threading.Condition()
    deadline = time.monotonic() + timeout
    with condition:
        while True:
            found = probe()
            if found:
                return found
            left = deadline - time.monotonic()
            if left <= 0:
                raise AssertionError(failure())
            condition.wait(min(left, poll))
