# SPDX-License-Identifier: MIT
"""Fails unless the README's table of commands names every command of ./x and
no other: the commands are the labels of the driver's `case`, the table's the
rows that begin with `./x NAME`."""

import re
import sys
from pathlib import Path


def driver_commands(x_text):
    """The command names the driver's `case "$command" in` handles."""
    body = x_text.split('case "$command" in', 1)[1].split("\nesac", 1)[0]
    return {match for match in re.findall(r"^([a-z]+)\)$", body, re.MULTILINE)}


def table_commands(readme_text):
    """The commands of the table under "## The commands" (none without it)."""
    parts = readme_text.split("\n## The commands\n", 1)
    if len(parts) < 2:
        return set()
    section = parts[1].split("\n## ", 1)[0]
    return set(re.findall(r"^\| `\./x ([a-z]+)[^`]*` \|", section, re.MULTILINE))


def main():
    source = Path(sys.argv[1])
    commands = driver_commands((source / "x").read_text())
    listed = table_commands((source / "README.md").read_text())
    if not commands:
        print("no commands found in ./x")
        return 1
    missing, extra = sorted(commands - listed), sorted(listed - commands)
    for name in missing:
        print(f"README.md: the table of commands does not list ./x {name}")
    for name in extra:
        print(f"README.md: the table of commands lists ./x {name}, which ./x does not have")
    return 1 if missing or extra else 0


if __name__ == "__main__":
    sys.exit(main())
