#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks that every C++ and Objective-C++ file git tracks is formatted as
the repository's .clang-format says: clang-format's dry run, each difference
an error. `./x format` fixes what this finds.

Usage: check_format.py SOURCE_DIR
"""

import subprocess
import sys

CLANG_FORMAT = "clang-format-16"


def main(source_dir):
    files = subprocess.run(["git", "-C", source_dir, "ls-files", "*.cpp", "*.h", "*.mm"],
                           capture_output=True, text=True, check=True).stdout.split()
    if not files:
        print("no C++ files found", file=sys.stderr)
        return 1
    completed = subprocess.run([CLANG_FORMAT, "--dry-run", "--Werror", *files], cwd=source_dir)
    print(f"{len(files)} files checked")
    return completed.returncode


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
