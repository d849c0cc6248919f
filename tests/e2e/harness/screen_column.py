# SPDX-License-Identifier: MIT
"""One column of the screen, read straight from the X server (XGetImage of the
root window) as fast as it answers: a few milliseconds a read, fast enough to
see a single frame."""

import ctypes
import ctypes.util


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int), ("red_mask", ctypes.c_ulong),
                ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong),
                ("obdata", ctypes.c_void_p), ("create_image", ctypes.c_void_p),
                ("destroy_image", ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p))]


ALL_PLANES = 0xFFFFFFFF
Z_PIXMAP = 2


class ScreenColumn:
    """Reads the pixels of the screen at column `x` from row `top` to `bottom`
    (excluded) on `display_name`, until closed."""

    def __init__(self, display_name, x, top, bottom):
        self._x = ctypes.CDLL(ctypes.util.find_library("X11"))
        self._x.XOpenDisplay.restype = ctypes.c_void_p
        self._x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self._x.XDefaultRootWindow.restype = ctypes.c_ulong
        self._x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self._x.XGetImage.restype = ctypes.POINTER(XImage)
        self._x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                      ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                                      ctypes.c_ulong, ctypes.c_int]
        self._x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self._display = self._x.XOpenDisplay(display_name.encode())
        if not self._display:
            raise RuntimeError(f"cannot open display {display_name}")
        self._root = self._x.XDefaultRootWindow(self._display)
        self._column, self._top, self._height = x, top, bottom - top

    def read(self):
        """The column's pixels from the top down, as (red, green, blue)."""
        image = self._x.XGetImage(self._display, self._root, self._column, self._top, 1,
                                  self._height, ALL_PLANES, Z_PIXMAP)
        if not image:
            raise RuntimeError("XGetImage failed")
        try:
            line = image.contents.bytes_per_line
            raw = ctypes.string_at(image.contents.data, line * self._height)
            # 32 bits per pixel, blue first.
            return [(raw[row * line + 2], raw[row * line + 1], raw[row * line])
                    for row in range(self._height)]
        finally:
            image.contents.destroy_image(ctypes.cast(image, ctypes.c_void_p))

    def close(self):
        self._x.XCloseDisplay(self._display)
