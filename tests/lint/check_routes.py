#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Fails when the route map (docs/routes.md) names a file or a function that
is not there, so that a rename or a move cannot leave the map behind unseen.

The map's notation, which this check reads:

- The numbered steps are read: a line that begins with a number and a dot
  ("3. ..."), with the indented lines that continue it. Headings, prose and
  bullet lists are free text, except that a file they name in backticks
  must be there too.
- In a step, every span in backticks is either a file or a name:
  - a file is a path from the source root with a slash and a file suffix
    (`shell/gtk/web_view.cpp`); it must be a file of the tree;
  - a name is a C++ or script identifier, optionally qualified
    (`decide_navigation_action`, `WebViewHost::decide_policy`), or an
    Objective-C method: "-" or "+" and its selector
    (`-webView:decidePolicyForNavigationAction:decisionHandler:`).
  Each name is looked up in the file named last before it in the same step.
  Engine signals, texts and values go in double quotes, not in backticks.
- Every step names at least one file, and no name comes before the first.

What counts as finding a name in its file (whole words only):
- `name`: "name(" (a definition, a declaration or a call), a type of that
  name ("class name", "struct name", "enum [class] name", "using name",
  "@interface name", "@implementation name"), or a script function held in a
  variable or property ("name = function", "name: function", "name = (...) =>");
- `A::B::name`: "A::B::name(" as a definition (or a qualified call) writes
  it, or else a class or struct declared as each of A and B, and "name(" as
  a declaration in it writes it (not after ".", "->" or "::", so that a
  call of the method or another class's method of that name does not
  count);
- `-part:more:`: a method line ("-" or "+", the return type in parentheses)
  with the parts of the selector in their order, each followed by its colon;
  `-name` (no parameters): such a line with "name" and no colon after it.

Usage: check_routes.py SOURCE_DIR [MAP]   (MAP defaults to docs/routes.md)
"""

import pathlib
import re
import sys

DEFAULT_MAP = "docs/routes.md"

STEP_START = re.compile(r"^\s*\d+\.\s")
CONTINUATION_STOP = re.compile(r"^\s*(?:[-*+]\s|#)")
BACKTICKS = re.compile(r"`([^`]*)`")
PATH = re.compile(r"^\w[\w.-]*(?:/\w[\w.-]*)*/[\w-]+\.\w+$")
IDENTIFIER = r"[A-Za-z_][A-Za-z0-9_]*"
QUALIFIED_NAME = re.compile(rf"^{IDENTIFIER}(?:::{IDENTIFIER})*$")
OBJC_METHOD = re.compile(rf"^[-+](?:{IDENTIFIER}|(?:{IDENTIFIER}:)+)$")


def split_map(text):
    """The map's numbered steps, each (line number, the step's whole text),
    and the other lines, each (line number, text)."""
    steps = []
    prose = []
    in_step = False
    for number, line in enumerate(text.splitlines(), start=1):
        if STEP_START.match(line):
            steps.append((number, line.strip()))
            in_step = True
        elif in_step and line.strip() and line[0].isspace() and not CONTINUATION_STOP.match(line):
            steps[-1] = (steps[-1][0], steps[-1][1] + " " + line.strip())
        else:
            # A blank line, a heading, a bullet or unindented prose ends it.
            in_step = False
            prose.append((number, line))
    return steps, prose


def type_pattern(name):
    return re.compile(
        rf"(?:\b(?:class|struct|enum(?:\s+class)?|using)\s+|@(?:interface|implementation)\s+)"
        rf"{re.escape(name)}\b")


def call_pattern(name):
    return re.compile(rf"(?<![\w$]){re.escape(name)}\s*\(")


def declaration_pattern(name):
    """`name(` as a declaration in a class writes it: not a call through an
    object (`.`, `->`) nor another class's member (`::`)."""
    return re.compile(rf"(?<![\w$.>:]){re.escape(name)}\s*\(")


def script_function_pattern(name):
    return re.compile(
        rf"(?<![\w$]){re.escape(name)}\s*[=:]\s*(?:function\b|\([^()]*\)\s*=>|{IDENTIFIER}\s*=>)")


def objc_method_pattern(selector):
    method_start = r"^[ \t]*[-+][ \t]*\([^;{}]*?\)[ \t]*"
    if ":" not in selector:
        return re.compile(method_start + rf"{re.escape(selector)}\b(?!\s*:)", re.M)
    parts = selector.rstrip(":").split(":")
    between = r"[^;{}]*?\b"
    return re.compile(method_start + between.join(rf"{re.escape(part)}\s*:" for part in parts),
                      re.M)


def names_in(text, name):
    """Whether `name` (of the map's notation) is found in a file's text."""
    if name[0] in "-+":
        return bool(objc_method_pattern(name[1:]).search(text))
    components = name.split("::")
    if len(components) == 1:
        return any(pattern.search(text) for pattern in (
            call_pattern(name), type_pattern(name), script_function_pattern(name)))
    if call_pattern(name).search(text):
        return True
    *owners, member = components
    return (all(type_pattern(owner).search(text) for owner in owners)
            and bool(declaration_pattern(member).search(text)))


def faults_in_map(source_dir, map_path):
    root = pathlib.Path(source_dir)
    map_file = root / map_path
    if not map_file.is_file():
        return [f"{map_path}: the route map is missing"]
    steps, prose = split_map(map_file.read_text())
    if not steps:
        return [f"{map_path}: the route map has no numbered steps"]
    faults = []
    texts = {}
    for line, step in steps:
        where = f"{map_path}:{line}"
        if step.count("`") % 2:
            faults.append(f"{where}: a backtick is not closed")
            continue
        current = None
        missing = set()
        for span in BACKTICKS.findall(step):
            if PATH.match(span):
                current = span
                if span not in texts:
                    path = root / span
                    texts[span] = path.read_text(errors="replace") if path.is_file() else None
                if texts[span] is None and span not in missing:
                    missing.add(span)
                    faults.append(f"{where}: no file {span}")
            elif QUALIFIED_NAME.match(span) or OBJC_METHOD.match(span):
                if current is None:
                    faults.append(f"{where}: `{span}` comes before any file of its step")
                elif texts[current] is not None and not names_in(texts[current], span):
                    faults.append(f"{where}: {current} has no {span}")
            else:
                faults.append(f"{where}: `{span}` is neither a file nor a name")
        if current is None:
            faults.append(f"{where}: the step names no file")
    # A file the prose names must be there too; its other names are free text.
    for number, line in prose:
        for span in BACKTICKS.findall(line):
            if PATH.match(span) and not (root / span).is_file():
                faults.append(f"{map_path}:{number}: no file {span}")
    return faults


def main(source_dir, map_path=DEFAULT_MAP):
    faults = faults_in_map(source_dir, map_path)
    for fault in faults:
        print(fault)
    print(f"{len(faults)} faults in the route map")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
