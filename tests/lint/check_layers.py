#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Fails on an include that reaches up a layer: each folder of the sources is
one layer (one library of the build), and a file may include only headers of
its own layer and of the layers listed for it below. The libraries link only
downwards, but a linker cannot see a header-only use, so this check reads the
includes themselves.

Usage: check_layers.py SOURCE_DIR
"""

import pathlib
import re
import sys

# The layers, the folders they hold (the longest match counts) and the layers
# each may use; README's "Layout" says the same in words.
LAYERS = {
    "base": (["base"], []),
    "context": (["context"], []),
    "context tools": (["context/generate"], ["context"]),
    "bridge": (["bridge"], ["base", "context"]),
    "opener": (["opener"], ["bridge", "base", "context"]),
    "shell": (["shell"], ["bridge", "base", "context"]),
    # The rules only one backend uses sit in the shell's library, but the
    # shared core never reaches them, nor one backend the other's.
    "linux rules": (["shell/linux"], ["shell", "bridge", "base", "context"]),
    "macos rules": (["shell/macos"], ["shell", "bridge", "base", "context"]),
    "gtk backend": (["shell/gtk"],
                    ["linux rules", "shell", "opener", "bridge", "base", "context"]),
    "cocoa backend": (["shell/cocoa"],
                      ["macos rules", "shell", "opener", "bridge", "base", "context"]),
    "app": (["src/lib"], ["shell", "opener", "bridge", "base", "context"]),
    "program": (["src"], ["app", "shell", "opener", "bridge", "base", "context"]),
}
# Test support, benchmarks and fuzzers may use every layer; generated headers
# belong to the layer that embeds them.
UNCHECKED = ["tests", "bench", "fuzz", "generated"]

# Both forms: the build's include path holds the source root, so <shell/...>
# reaches the same header as "shell/...".
INCLUDE = re.compile(r'^[ \t]*#[ \t]*(?:include|import)[ \t]+(?:"([^"]+)"|<([^>]+)>)', re.M)
SOURCE_SUFFIXES = {".cpp", ".h", ".mm"}


def folder_of(path):
    return str(pathlib.PurePosixPath(path).parent)


def layer_of(path):
    """The layer of a file path relative to the source root; None if unchecked."""
    folder = folder_of(path)

    def within(prefix):
        return folder == prefix or folder.startswith(prefix + "/")

    if any(within(prefix) for prefix in UNCHECKED):
        return None
    best = None
    for name, (folders, _) in LAYERS.items():
        for prefix in folders:
            if within(prefix) and (best is None or len(prefix) > len(best[1])):
                best = (name, prefix)
    return best[0] if best else None


def upward_includes(source_dir):
    root = pathlib.Path(source_dir)
    for path in sorted(root.rglob("*")):
        relative = path.relative_to(root).as_posix()
        if path.suffix not in SOURCE_SUFFIXES or relative.startswith(("build/", ".")):
            continue
        layer = layer_of(relative)
        if layer is None:
            continue
        allowed = {layer, *LAYERS[layer][1]}
        text = path.read_text(errors="replace")
        for match in INCLUDE.finditer(text):
            included = match.group(1) or match.group(2)
            if "/" not in included:
                continue  # the file's own folder
            target = layer_of(included)
            if target is not None and target not in allowed:
                line = text.count("\n", 0, match.start()) + 1
                yield (f"{relative}:{line}: includes {included}, of layer {target}; "
                       f"layer {layer} may use only {', '.join(sorted(allowed - {layer})) or 'nothing'}")


def main(source_dir):
    faults = list(upward_includes(source_dir))
    for fault in faults:
        print(fault)
    print(f"{len(faults)} includes reach up a layer")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
