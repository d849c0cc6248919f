# SPDX-License-Identifier: MIT
"""A stand-in for the program under test, used by the harness's own smoke test.

It fetches a page through the proxy, reports to the fixture service, runs the
recorder with awkward arguments, then shows a red X window titled
"Smoke Child" (minimum size 120 x 90) and reports every key pressed in it. It
exits 0 when its window is asked to close, and aborts on "ctrl+a".
"""

import ctypes
import ctypes.util
import json
import os
import subprocess
import sys
import urllib.request


def report(name, value):
    request = urllib.request.Request(
        "http://a.b.palvenor.test/__report", method="POST",
        data=json.dumps({"name": name, "value": value}).encode(),
        headers={"Content-Type": "application/json"})
    urllib.request.urlopen(request, timeout=10).close()


class SizeHints(ctypes.Structure):
    _fields_ = [("flags", ctypes.c_long)] + [(n, ctypes.c_int) for n in (
        "x", "y", "width", "height", "min_width", "min_height", "max_width", "max_height",
        "width_inc", "height_inc", "min_aspect_x", "min_aspect_y", "max_aspect_x",
        "max_aspect_y", "base_width", "base_height", "win_gravity")]


class KeyEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("root", ctypes.c_ulong), ("subwindow", ctypes.c_ulong),
                ("time", ctypes.c_ulong), ("x", ctypes.c_int), ("y", ctypes.c_int),
                ("x_root", ctypes.c_int), ("y_root", ctypes.c_int), ("state", ctypes.c_uint),
                ("keycode", ctypes.c_uint), ("same_screen", ctypes.c_int)]


class ClientEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("key", KeyEvent), ("client", ClientEvent),
                ("pad", ctypes.c_long * 24)]


def show_window():
    x = ctypes.CDLL(ctypes.util.find_library("X11"))
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    for name in ("XDefaultRootWindow", "XCreateSimpleWindow", "XInternAtom",
                 "XKeysymToString", "XLookupKeysym"):
        getattr(x, name).restype = ctypes.c_ulong
    x.XKeysymToString.restype = ctypes.c_char_p
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_int] * 4 + [
        ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                  ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_char_p,
                                  ctypes.c_int]
    x.XStoreName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_char_p]
    x.XSetWMProtocols.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                  ctypes.POINTER(ctypes.c_ulong), ctypes.c_int]
    x.XSetWMNormalHints.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(SizeHints)]
    x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
    x.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(Event)]
    x.XLookupKeysym.argtypes = [ctypes.POINTER(KeyEvent), ctypes.c_int]
    x.XKeysymToString.argtypes = [ctypes.c_ulong]
    x.XFlush.argtypes = [ctypes.c_void_p]

    display = x.XOpenDisplay(None)
    window = x.XCreateSimpleWindow(display, x.XDefaultRootWindow(display), 40, 30, 300, 200, 0,
                                   0, 0xFF0000)
    title = "Smoke Child".encode()
    x.XChangeProperty(display, window, x.XInternAtom(display, b"_NET_WM_NAME", 0),
                      x.XInternAtom(display, b"UTF8_STRING", 0), 8, 0, title, len(title))
    x.XStoreName(display, window, title)  # WM_NAME, which xdotool searches
    hints = SizeHints(flags=1 << 4, min_width=120, min_height=90)  # PMinSize
    x.XSetWMNormalHints(display, window, ctypes.byref(hints))
    delete_window = ctypes.c_ulong(x.XInternAtom(display, b"WM_DELETE_WINDOW", 0))
    x.XSetWMProtocols(display, window, ctypes.byref(delete_window), 1)
    x.XSelectInput(display, window, 1)  # KeyPressMask
    x.XMapWindow(display, window)
    x.XFlush(display)
    print("window shown", file=sys.stderr, flush=True)

    event = Event()
    while True:
        x.XNextEvent(display, ctypes.byref(event))
        if event.type == 2:  # KeyPress
            name = x.XKeysymToString(x.XLookupKeysym(ctypes.byref(event.key), 0)).decode()
            if name.endswith(("_L", "_R")):  # a modifier on its own
                continue
            pressed = ("ctrl+" if event.key.state & 4 else "") + name
            if pressed == "ctrl+a":
                print("aborting on request", file=sys.stderr, flush=True)
                os.abort()
            report("key", pressed)
        elif event.type == 33 and event.client.data[0] == delete_window.value:  # ClientMessage
            return


def main():
    recorder = sys.argv[1]
    with urllib.request.urlopen("http://palvenor.test/hello?x=1", timeout=10) as page:
        report("fetched", page.read().decode())
    subprocess.run([recorder, "https://other.example/a b", "-n", "tab\there", "line\nbreak", ""],
                   check=True)
    subprocess.run([recorder], check=True)
    show_window()
    sys.exit(0)


if __name__ == "__main__":
    main()
