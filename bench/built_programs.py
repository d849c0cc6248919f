# SPDX-License-Identifier: MIT
"""The programs of a build directory that the benchmarks run."""

import sys
from pathlib import Path

TEST_PROGRAM = Path("src") / "palvenor-e2e"
# The test program that, without a GPU, composites while the page moves.
SWITCHING_PROGRAM = Path("src") / "palvenor-e2e-switching"
BARE_WEBVIEW = Path("bench") / "bare_webview"
# The shipped program with its home page at a loopback address, and that address.
LOOPBACK_PROGRAM = Path("bench") / "palvenor-loopback"
LOOPBACK_URL_FILE = Path("bench") / "palvenor-loopback.url"


def built_programs(build_dir, *programs):
    """The programs' paths in `build_dir`, or None after saying which one is not built."""
    paths = [build_dir / program for program in programs]
    for path in paths:
        if not path.exists():
            print(f"missing {path}: build it first", file=sys.stderr)
            return None
    return paths


def loopback_home_url(build_dir):
    """The loopback home page that the build compiled into LOOPBACK_PROGRAM."""
    return (build_dir / LOOPBACK_URL_FILE).read_text().strip()
