# SPDX-License-Identifier: MIT
"""The program's status page as it looks on screen, with the colours read from
the page itself (shell/recovery/pages/status-page.html)."""

import re
from pathlib import Path

PAGE = Path(__file__).resolve().parents[3] / "shell" / "recovery" / "pages" / "status-page.html"
# The rule that holds the page's colours on a dark desktop.
DARK_RULE = "@media (prefers-color-scheme: dark)"


def _colours(css):
    """The page's colour properties (`--name: #rrggbb;`) in `css`, as RGB triples."""
    return {name: tuple(int(value[i:i + 2], 16) for i in (0, 2, 4))
            for name, value in re.findall(r"--([\w-]+):\s*#([0-9a-fA-F]{6})\s*;", css)}


def _page_colours():
    """The light and the dark colours of the page, each by property name."""
    html = PAGE.read_text()
    light, rule, dark = html.partition(DARK_RULE)
    if not rule:
        raise RuntimeError(f"{PAGE} has no {DARK_RULE!r} rule")
    return _colours(light), _colours(dark)


_LIGHT, _DARK = _page_colours()

# The page's background and button on a light desktop, and its background on a dark one.
LIGHT_BACKGROUND = _LIGHT["background"]
LIGHT_BUTTON = _LIGHT["accent"]
DARK_BACKGROUND = _DARK["background"]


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
