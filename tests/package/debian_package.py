# SPDX-License-Identifier: MIT
"""The Debian package as `./x package` makes it, made by the package tests
into a folder of their own, and the commands they read it with."""

import os
import re
import subprocess
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
BUILD = Path(os.environ.get("PALVENOR_BUILD_DIR") or REPO / "build" / "release")
PACKAGE = "palvenor"


def run(*command, timeout=900, **options):
    completed = subprocess.run(command, capture_output=True, text=True, timeout=timeout,
                               env={**os.environ, "DEBIAN_FRONTEND": "noninteractive"}, **options)
    if completed.returncode != 0:
        raise AssertionError(f"{' '.join(command)} failed ({completed.returncode}):\n"
                             f"{completed.stdout}\n{completed.stderr}")
    return completed.stdout


def make_packages(folder):
    """Makes the package and its -dbgsym companion from the release build in
    `folder`; returns the paths of the two files."""
    folder = Path(folder)
    folder.chmod(0o755)  # apt reads the package as its own user
    run("cpack", "--config", str(BUILD / "CPackConfig.cmake"), "-B", str(folder))
    return (next(folder.glob(f"{PACKAGE}_*.deb")), next(folder.glob(f"{PACKAGE}-dbgsym_*.ddeb")))


def build_id(program):
    match = re.search(r"Build ID: ([0-9a-f]+)", run("readelf", "--notes", str(program)))
    return match.group(1) if match else None
