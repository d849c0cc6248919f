# SPDX-License-Identifier: MIT
"""The program's status page as it looks on screen (shell/recovery/pages/status-page.html)."""

# The page's background and button on a light desktop, and its background on a dark one.
LIGHT_BACKGROUND = (0xE9, 0xEE, 0xF5)
LIGHT_BUTTON = (0x1F, 0x5F, 0xBF)
DARK_BACKGROUND = (0x15, 0x18, 0x1D)


def button_centre(image, geometry, colour=LIGHT_BUTTON):
    """The centre of the page's "Try again" button in a screenshot, found by its colour."""
    xs, ys = [], []
    for y in range(geometry.y, geometry.y + geometry.height, 2):
        for x in range(geometry.x, geometry.x + geometry.width, 2):
            if all(abs(a - b) <= 8 for a, b in zip(image.pixel(x, y), colour)):
                xs.append(x)
                ys.append(y)
    if not xs:
        raise AssertionError("no button on the status page")
    return (min(xs) + max(xs)) // 2, (min(ys) + max(ys)) // 2
