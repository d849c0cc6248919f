# SPDX-License-Identifier: MIT
"""End-to-end harness: the program under test in its own X display, session bus
and home, against a local fixture service that plays every web host."""

from .fixture_service import FixtureService, Report, Request, Response, html_page
from .notifications import NotificationServer
from .processes import App
from .session import Home, Session, SessionBus, Xvfb, parse_opener_log, program_path
from .testcase import HarnessTestCase
from .x11 import X11, Geometry, Image, SizeHints

__all__ = [
    "App", "FixtureService", "Geometry", "HarnessTestCase", "Home", "Image", "NotificationServer", "Report",
    "Request", "Response", "Session", "SessionBus", "SizeHints", "X11", "Xvfb", "html_page",
    "parse_opener_log", "program_path",
]
