#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs clang-tidy (the repository's .clang-tidy) on every translation unit
of the core in a build's compile_commands.json, in parallel; any finding
fails. The backends' glue and the tests are left out: the checks are about
the rules, and the core is where they live.

clang-tidy parses with clang, whose C++23 library support needs libc++; the
build's own flags are g++'s, so a few are adjusted.

Usage: check_tidy.py SOURCE_DIR BUILD_DIR
"""

import concurrent.futures
import json
import os
import pathlib
import subprocess
import sys

CLANG_TIDY = "clang-tidy-16"
CORE_FOLDERS = ["context", "shell", "bridge", "opener", "src/lib"]
EXTRA_ARGUMENTS = ["--extra-arg=-std=c++2b", "--extra-arg=-stdlib=libc++",
                   "--extra-arg=-Wno-unknown-warning-option"]


def core_units(source_dir, build_dir):
    source = pathlib.Path(source_dir).resolve()
    entries = json.loads((pathlib.Path(build_dir) / "compile_commands.json").read_text())
    folders = {source / folder for folder in CORE_FOLDERS}
    return sorted({entry["file"] for entry in entries
                   if pathlib.Path(entry["file"]).resolve().parent in folders})


def tidy(build_dir, unit):
    completed = subprocess.run([CLANG_TIDY, "-p", build_dir, "--quiet", *EXTRA_ARGUMENTS, unit],
                               capture_output=True, text=True)
    return completed.returncode, completed.stdout


def main(source_dir, build_dir):
    units = core_units(source_dir, build_dir)
    if not units:
        print("no translation units of the core in compile_commands.json", file=sys.stderr)
        return 1
    failed = 0
    with concurrent.futures.ThreadPoolExecutor(os.cpu_count()) as pool:
        for unit, (status, findings) in zip(units, pool.map(lambda u: tidy(build_dir, u), units)):
            if status != 0:
                failed += 1
                print(findings or f"{unit}: clang-tidy failed with status {status}")
    print(f"{len(units)} translation units checked, {failed} with findings")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
