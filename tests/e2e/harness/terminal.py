# SPDX-License-Identifier: MIT
"""What a command shows in the user's terminal, and running a command offline."""

import os
import re


def offline(command):
    """The command in a network namespace of its own: a machine whose only
    network is a loopback that is down, which the system reports as offline.
    The shipped program runs only so, as it would reach beyond the machine."""
    private = [] if os.getuid() == 0 else ["--map-current-user"]
    return ["unshare", "--net", *private, *command]


def foreign_lines(app, own_lines):
    """The lines of the app's standard output and error that match none of the
    patterns of its own lines (each matched whole)."""
    output = (app.stdout() + app.stderr()).splitlines()
    return [line for line in output
            if not any(re.fullmatch(pattern, line) for pattern in own_lines)]
