# SPDX-License-Identifier: MIT
"""Reading and driving windows on the test's X display.

xdotool finds windows, moves the focus and types keys; xprop reads titles and
size hints; ImageMagick's import takes screenshots. Closing a window the way
a window manager's close button does (WM_DELETE_WINDOW) needs a client
message, which is sent through libX11 directly.
"""

import ctypes
import ctypes.util
import re
import subprocess
import time
from dataclasses import dataclass

from .waiting import wait_for


@dataclass
class Geometry:
    x: int
    y: int
    width: int
    height: int


@dataclass
class SizeHints:
    min_size: tuple | None
    max_size: tuple | None


class X11:
    """The X tools, bound to one display (for example ":7")."""

    def __init__(self, display):
        self.display = display

    def _run(self, *command, timeout=10):
        completed = subprocess.run(command, env={"DISPLAY": self.display, "PATH": "/usr/bin:/bin"},
                                   capture_output=True, text=True, timeout=timeout)
        return completed

    def search(self, name=None, class_name=None, pid=None):
        """Ids of visible windows whose name (or class) matches the regular expression."""
        command = ["xdotool", "search", "--onlyvisible"]
        if pid is not None:
            command += ["--pid", str(pid)]
        if name is not None:
            command += ["--name", name]
        elif class_name is not None:
            command += ["--class", class_name]
        return [int(line) for line in self._run(*command).stdout.split()]

    def wait_for_window(self, name=None, class_name=None, pid=None, timeout=60.0):
        """The first visible window matching name or class; AssertionError after `timeout`."""
        return wait_for(None, lambda: self.search(name=name, class_name=class_name, pid=pid),
                        timeout, lambda: f"no window (name {name!r}, class {class_name!r}) "
                                         f"within {timeout:.0f} s", poll=0.2)[0]

    def wait_for_no_window(self, name=None, class_name=None, timeout=30.0):
        wait_for(None, lambda: not self.search(name=name, class_name=class_name), timeout,
                 lambda: f"window {name or class_name!r} still there", poll=0.2)

    def geometry(self, window):
        """Position on the screen and inner size."""
        values = dict(line.split("=", 1) for line in
                      self._run("xdotool", "getwindowgeometry", "--shell", str(window))
                      .stdout.split())
        return Geometry(int(values["X"]), int(values["Y"]), int(values["WIDTH"]),
                        int(values["HEIGHT"]))

    def title(self, window):
        """_NET_WM_NAME (UTF-8), falling back to WM_NAME."""
        for prop in ("_NET_WM_NAME", "WM_NAME"):
            output = self._run("xprop", "-id", str(window), prop).stdout
            match = re.search(r'= "(.*)"\s*$', output, re.S)
            if match:
                return re.sub(r'\\(.)', r'\1', match.group(1))
        return None

    def size_hints(self, window):
        """The minimum and maximum size the program gave the window manager."""
        output = self._run("xprop", "-id", str(window), "WM_NORMAL_HINTS").stdout

        def size(label):
            match = re.search(label + r" size: (\d+) by (\d+)", output)
            return (int(match.group(1)), int(match.group(2))) if match else None

        return SizeHints(min_size=size("minimum"), max_size=size("maximum"))

    def focus(self, window):
        self._run("xdotool", "windowfocus", "--sync", str(window))

    def focused_window(self):
        """The id of the window that has the input focus; 0 when none has."""
        return int(self._run("xdotool", "getwindowfocus").stdout.strip() or 0)

    def key(self, keys, window=None):
        """Presses keys such as "ctrl+q" through XTEST, into `window` when given
        (it gets the input focus first: synthetic events sent to a window are
        ignored by most toolkits)."""
        if window is not None:
            self.focus(window)
        self._run("xdotool", "key", "--clearmodifiers", *keys.split())

    def press(self, keys, window=None, num_lock=False):
        """Presses keys such as "ctrl+KP_0" through XTEST, each by the keycode of
        its keysym, with NumLock locked on (`num_lock`) or off first, and leaves
        it so. A keypad digit is one only while NumLock is on; xdotool types one
        by toggling NumLock around it itself, which a busy program has been
        seen to get out of step with."""
        if window is not None:
            self.focus(window)
        _press_keys(self.display, keys.split("+"), num_lock)

    def type(self, text):
        """Types `text` into the window that has the focus (XTEST)."""
        self._run("xdotool", "type", "--delay", "50", text)

    def click(self, x, y, button=1):
        """Moves the pointer to screen position (x, y) and clicks there (XTEST)."""
        self._run("xdotool", "mousemove", "--sync", str(x), str(y), "click", str(button))

    def move(self, x, y):
        """Moves the pointer to screen position (x, y) (XTEST)."""
        self._run("xdotool", "mousemove", "--sync", str(x), str(y))

    def scroll(self, x, y, direction, modifier=None):
        """One step of the scroll wheel ("up" or "down") at screen position (x, y),
        with `modifier` (for example "ctrl") held."""
        button = {"up": "4", "down": "5"}[direction]
        command = ["xdotool", "mousemove", "--sync", str(x), str(y)]
        if modifier:
            command += ["keydown", modifier, "click", button, "keyup", modifier]
        else:
            command += ["click", button]
        self._run(*command)

    def resize(self, window, width, height):
        self._run("xdotool", "windowsize", "--sync", str(window), str(width), str(height))

    def close(self, window):
        """Asks the window to close, as a window manager's close button does."""
        _send_delete_window(self.display, window)

    def screenshot(self, path):
        """The whole screen as a PNG at `path`, returned as an Image."""
        completed = self._run("import", "-display", self.display, "-window", "root",
                              str(path), timeout=60)
        if completed.returncode != 0:
            raise AssertionError(f"screenshot failed: {completed.stderr}")
        return Image.load(path)

    def wait_for_colour(self, colour, geometry, path, share=0.5, timeout=30.0):
        """Takes screenshots until at least `share` of `geometry` shows `colour`
        (a page is painted a moment after its load event); gives the last Image."""
        last = []

        def shown():
            last[:] = [self.screenshot(path)]
            return last[0] if last[0].share_of(colour, geometry) >= share else None

        return wait_for(None, shown, timeout,
                        lambda: f"{colour} covers {last[0].share_of(colour, geometry):.0%} "
                                f"of {geometry}, not {share:.0%}, after {timeout:.0f} s", poll=0.3)

    def pixels(self, area):
        """The pixels of `area` (a Geometry on the screen), a bytes object of
        RGB values per row; quicker than a screenshot of the whole screen."""
        completed = subprocess.run(
            ["import", "-display", self.display, "-window", "root", "-crop",
             f"{area.width}x{area.height}+{area.x}+{area.y}", "+repage", "-depth", "8", "ppm:-"],
            env={"DISPLAY": self.display, "PATH": "/usr/bin:/bin"}, capture_output=True,
            timeout=60)
        if completed.returncode != 0:
            raise AssertionError(f"screenshot failed: {completed.stderr.decode()}")
        image = Image.parse(completed.stdout)
        return image.pixels(Geometry(0, 0, image.width, image.height))

    def wait_for_change(self, area, before, path, quiet=1.0, timeout=30.0):
        """The pixels of `area` once they differ from `before` (None: from
        anything) and have stayed the same for `quiet` seconds: what a window
        shows once the toolkit and the engine have drawn all that a key
        changed (a count may come some time after the text it counts). On
        failure the screen is kept at `path`."""
        last = {"pixels": None, "since": 0.0}

        def settled():
            pixels, now = self.pixels(area), time.monotonic()
            if pixels != last["pixels"]:
                last.update(pixels=pixels, since=now)
            elif pixels != before and now - last["since"] >= quiet:
                return pixels
            return None

        def failure():
            self.screenshot(path)
            return f"{area} did not change and settle within {timeout:.0f} s (the screen: {path})"

        return wait_for(None, settled, timeout, failure)


class Image:
    """A screenshot's pixels (read through ImageMagick's PPM output)."""

    def __init__(self, width, height, rgb):
        self.width, self.height, self._rgb = width, height, rgb

    @classmethod
    def load(cls, path):
        return cls.parse(subprocess.run(["convert", str(path), "ppm:-"], capture_output=True,
                                        check=True, timeout=60).stdout)

    @classmethod
    def parse(cls, ppm):
        # P6 header: magic, width, height, maximum value, each followed by white space.
        fields = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", ppm)
        if int(fields.group(3)) != 255:
            raise AssertionError(f"a screenshot of {int(fields.group(3))} levels, not 256")
        width, height = int(fields.group(1)), int(fields.group(2))
        return cls(width, height, ppm[fields.end():])

    def pixel(self, x, y):
        offset = 3 * (y * self.width + x)
        return tuple(self._rgb[offset:offset + 3])

    def pixels(self, area):
        """The pixels inside `area` (a Geometry), a bytes object of RGB values
        per row."""
        rows = range(max(0, area.y), min(self.height, area.y + area.height))
        left, right = max(0, area.x), min(self.width, area.x + area.width)
        return [self._rgb[3 * (y * self.width + left):3 * (y * self.width + right)]
                for y in rows]

    def share_of(self, colour, geometry, tolerance=8):
        """The share of pixels inside `geometry` within `tolerance` of `colour`."""
        matching = total = 0
        for y in range(max(0, geometry.y), min(self.height, geometry.y + geometry.height)):
            for x in range(max(0, geometry.x), min(self.width, geometry.x + geometry.width), 2):
                total += 1
                if all(abs(a - b) <= tolerance for a, b in zip(self.pixel(x, y), colour)):
                    matching += 1
        return matching / total if total else 0.0


# -- WM_DELETE_WINDOW through libX11 ---------------------------------------------

class _XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _XEvent(ctypes.Union):
    _fields_ = [("xclient", _XClientMessageEvent), ("pad", ctypes.c_long * 24)]


def _libx11():
    library = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    library.XOpenDisplay.restype = ctypes.c_void_p
    library.XOpenDisplay.argtypes = [ctypes.c_char_p]
    library.XInternAtom.restype = ctypes.c_ulong
    library.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    library.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                   ctypes.c_long, ctypes.POINTER(_XEvent)]
    library.XFlush.argtypes = [ctypes.c_void_p]
    library.XCloseDisplay.argtypes = [ctypes.c_void_p]
    library.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    library.XStringToKeysym.restype = ctypes.c_ulong
    library.XStringToKeysym.argtypes = [ctypes.c_char_p]
    library.XKeysymToKeycode.restype = ctypes.c_ubyte
    library.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    library.XkbKeysymToModifiers.restype = ctypes.c_uint
    library.XkbKeysymToModifiers.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    library.XkbLockModifiers.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_uint,
                                         ctypes.c_uint]
    return library


def _send_delete_window(display_name, window):
    x = _libx11()
    display = x.XOpenDisplay(display_name.encode())
    if not display:
        raise AssertionError(f"cannot open display {display_name}")
    try:
        event = _XEvent()
        event.xclient.type = 33  # ClientMessage
        event.xclient.window = window
        event.xclient.message_type = x.XInternAtom(display, b"WM_PROTOCOLS", 0)
        event.xclient.format = 32
        event.xclient.data[0] = x.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
        event.xclient.data[1] = 0  # CurrentTime
        x.XSendEvent(display, window, 0, 0, ctypes.byref(event))
        x.XFlush(display)
    finally:
        x.XCloseDisplay(display)


# -- Keys by keycode, through libXtst ---------------------------------------------

_XKB_USE_CORE_KEYBOARD = 0x0100


def _press_keys(display_name, keysym_names, num_lock):
    x = _libx11()
    xtest = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")
    xtest.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                        ctypes.c_ulong]
    display = x.XOpenDisplay(display_name.encode())
    if not display:
        raise AssertionError(f"cannot open display {display_name}")
    try:
        num_lock_mask = x.XkbKeysymToModifiers(display, x.XStringToKeysym(b"Num_Lock"))
        x.XkbLockModifiers(display, _XKB_USE_CORE_KEYBOARD, num_lock_mask,
                           num_lock_mask if num_lock else 0)
        codes = [x.XKeysymToKeycode(display, x.XStringToKeysym(name.encode()))
                 for name in ["Control_L" if name == "ctrl" else name for name in keysym_names]]
        if 0 in codes:
            raise AssertionError(f"no keycode for one of {keysym_names}")
        for code in codes:
            xtest.XTestFakeKeyEvent(display, code, 1, 0)
        for code in reversed(codes):
            xtest.XTestFakeKeyEvent(display, code, 0, 0)
        x.XSync(display, 0)
    finally:
        x.XCloseDisplay(display)
