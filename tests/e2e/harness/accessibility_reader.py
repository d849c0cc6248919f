# SPDX-License-Identifier: MIT
"""Reads what a screen reader sees of one program: run with Debian's Python
(which has pyatspi) on the test's session bus, it prints the AT-SPI tree of
the application of the process PID as JSON, or performs the first action of
a node of that tree.

    accessibility_reader.py tree PID
    accessibility_reader.py activate PID ROLE NAME
"""

import json
import sys

import pyatspi

# Deep enough for the window, the menus and a small page; a bound, so that a
# page that nests without end cannot keep the reader busy.
MOST_LEVELS = 40


def interfaces_of(accessible):
    """Text content and action names, where the node has them."""
    found = {}
    try:
        text = accessible.queryText()
        found["text"] = text.getText(0, -1)
    except NotImplementedError:
        pass
    try:
        action = accessible.queryAction()
        found["actions"] = [action.getName(index) for index in range(action.nActions)]
    except NotImplementedError:
        pass
    return found


def node_of(accessible, level=0):
    states = accessible.getState().getStates()
    node = {
        "role": accessible.getRoleName(),
        "name": accessible.name,
        "states": sorted(pyatspi.stateToString(state) for state in states),
        **interfaces_of(accessible),
    }
    children = []
    if level < MOST_LEVELS:
        for index in range(accessible.childCount):
            child = accessible.getChildAtIndex(index)
            if child is not None:
                children.append(node_of(child, level + 1))
    node["children"] = children
    return node


def application_of(pid):
    for application in pyatspi.Registry.getDesktop(0):
        if application is not None and application.get_process_id() == pid:
            return application
    return None


def first(accessible, role, name, level=0):
    if accessible.getRoleName() == role and accessible.name == name:
        return accessible
    if level >= MOST_LEVELS:
        return None
    for index in range(accessible.childCount):
        child = accessible.getChildAtIndex(index)
        found = child is not None and first(child, role, name, level + 1)
        if found:
            return found
    return None


def main(arguments):
    command, pid = arguments[0], int(arguments[1])
    application = application_of(pid)
    if application is None:
        # Not (yet) on the accessibility bus.
        print("null")
        return 0
    if command == "tree":
        print(json.dumps(node_of(application), ensure_ascii=False))
        return 0
    role, name = arguments[2], arguments[3]
    target = first(application, role, name)
    if target is None:
        print(json.dumps(False))
        return 0
    print(json.dumps(bool(target.queryAction().doAction(0))))
    return 0


# The exit status when a node went away while it was read (a page that
# reloads replaces its nodes): the caller reads again.
CHANGED_WHILE_READ = 3

if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv[1:]))
    except Exception as error:  # pylint: disable=broad-except
        # What pyatspi raises for an object that has gone depends on where
        # the walk was (GLib.GError, a D-Bus error, a missing attribute).
        print(f"the tree changed while it was read: {error!r}", file=sys.stderr)
        sys.exit(CHANGED_WHILE_READ)
