#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Compiles every file of the macOS backend (shell/cocoa/*.mm) as Objective-C++
with automatic reference counting, -fsyntax-only -Werror, against GNUstep's
AppKit and Foundation headers and the declarations in shim/ of what the
backend uses and GNUstep lacks (WebKit above all). Nothing is built or run:
this finds a misspelt selector, a wrong argument type or a missing
declaration, not what the backend does on a Mac.

Usage: syntax_check.py SOURCE_DIR WORK_DIR CMAKE [FILE.mm...]
"""

import concurrent.futures
import os
import pathlib
import shutil
import subprocess
import sys

COMPILER = "clang++-16"
GNUSTEP_HEADERS = pathlib.Path("/usr/include/GNUstep")
GNUSTEP_DEFINES = ["-DGNUSTEP", "-DGNUSTEP_BASE_LIBRARY=1", "-DGNU_GUI_LIBRARY=1",
                   "-DGNU_RUNTIME=1", "-D_NATIVE_OBJC_EXCEPTIONS"]

# GCC 12's objc/runtime.h, which GNUstep's headers include, reads a member of
# `id` in this inline body; clang's gnustep-2.0 runtime mode (the only one in
# which it takes ARC) declares `id` without that member.
OBJECT_GET_CLASS_BODY = "return object->class_pointer;"
OBJECT_GET_CLASS_CAST = "return ((struct objc_object*)object)->class_pointer;"


def fail(message):
    print(f"cocoa syntax check: {message}", file=sys.stderr)
    sys.exit(1)


def gcc_objc_headers():
    found = subprocess.run(["gcc", "-print-file-name=include"], capture_output=True, text=True)
    folder = pathlib.Path(found.stdout.strip()) / "objc"
    if found.returncode != 0 or not (folder / "runtime.h").is_file():
        fail("GCC's objc headers are missing (libobjc-12-dev, which clang-16 brings)")
    return folder


def patched_objc_headers(work_dir):
    """A copy of GCC's objc folder with object_getClass's body cast, to go
    first on the include path."""
    include_dir = work_dir / "objc-include"
    shutil.rmtree(include_dir, ignore_errors=True)
    shutil.copytree(gcc_objc_headers(), include_dir / "objc")
    runtime = include_dir / "objc" / "runtime.h"
    text = runtime.read_text()
    if text.count(OBJECT_GET_CLASS_BODY) != 1:
        fail(f"{runtime} does not hold object_getClass's body as expected")
    runtime.write_text(text.replace(OBJECT_GET_CLASS_BODY, OBJECT_GET_CLASS_CAST))
    return include_dir


def embedded_scripts(source_dir, work_dir, cmake):
    """The generated header of the backend's page script, as its build makes it."""
    generated = work_dir / "generated"
    out = generated / "generated" / "cocoa_message_port_script.h"
    script = source_dir / "shell" / "cocoa" / "js" / "message-port.js"
    subprocess.run([cmake, f"-DOUT={out}", "-DNAMESPACE=palvenor::cocoa::scripts",
                    f"-DFILES={script}", "-P", str(source_dir / "cmake" / "embed_text.cmake")],
                   check=True)
    return generated


def main():
    if len(sys.argv) < 4:
        fail(__doc__)
    source_dir = pathlib.Path(sys.argv[1]).resolve()
    work_dir = pathlib.Path(sys.argv[2]).resolve()
    cmake = sys.argv[3]
    files = [pathlib.Path(f) for f in sys.argv[4:]] or \
        sorted((source_dir / "shell" / "cocoa").rglob("*.mm"))
    if shutil.which(COMPILER) is None or not (GNUSTEP_HEADERS / "AppKit" / "AppKit.h").is_file():
        fail(f"needs {COMPILER} and libgnustep-gui-dev (./x test installs them)")
    if not files:
        fail("no files to check")
    work_dir.mkdir(parents=True, exist_ok=True)
    shim = source_dir / "tests" / "cocoa" / "shim"
    flags = [
        "-x", "objective-c++", "-std=c++2b", "-stdlib=libc++", "-fblocks",
        "-fobjc-runtime=gnustep-2.0", "-fobjc-arc", "-fobjc-exceptions", "-fexceptions",
        "-fsyntax-only", "-Werror", "-Wall", "-Wextra", "-Wpedantic",
        # Objective-C's own forms (@available, @try) that -Wpedantic counts as extensions.
        "-Wno-gnu-zero-variadic-macro-arguments",
        # A delegate method implemented with another argument or result type
        # than its protocol declares; neither -Wall nor -Wextra covers it.
        "-Wmethod-signatures",
        "-isystem", str(patched_objc_headers(work_dir)),
        "-I", str(shim),
        "-isystem", str(GNUSTEP_HEADERS),
        "-I", str(source_dir),
        "-I", str(embedded_scripts(source_dir, work_dir, cmake)),
        "-include", str(shim / "AppKitAdditions.h"),
    ] + GNUSTEP_DEFINES
    def compile_one(path):
        return path, subprocess.run([COMPILER, *flags, str(path)], capture_output=True, text=True)

    failed = []
    # A few at a time: the other tests run beside this one.
    workers = min(4, os.cpu_count() or 1)
    with concurrent.futures.ThreadPoolExecutor(max_workers=workers) as pool:
        for path, result in pool.map(compile_one, files):
            status = "ok" if result.returncode == 0 else "FAILED"
            print(f"{status}: {path.name}")
            if result.returncode != 0:
                failed.append(path.name)
                print(result.stdout + result.stderr)
    if failed:
        fail(f"{len(failed)} of {len(files)} files failed: {', '.join(failed)}")
    print(f"cocoa syntax check: {len(files)} files passed")


if __name__ == "__main__":
    main()
