# SPDX-License-Identifier: MIT
"""The base class of the end-to-end tests."""

import os
import time
import unittest

from .fixture_service import FixtureService
from .notifications import NotificationServer
from .session import Session
from .x11 import X11


class HarnessTestCase(unittest.TestCase):
    """Gives every test its own fixture service, X display, session bus and home.

    Set `routes` on the class (or change `self.service.routes` in a test), then
    start the program with `self.start_app()`. Set `display = False` on the
    class for a world without a display. With PALVENOR_E2E_KEEP=1 the home
    folder (and the program's output files in it) stays for inspection.
    """

    routes = {}
    display = True

    def setUp(self):
        self.service = FixtureService(self.routes)
        self.addCleanup(self.service.close)
        self.session = Session(self.service, display=self.display)
        self.addCleanup(self.session.close, keep_home=os.environ.get("PALVENOR_E2E_KEEP") == "1")
        self.home = self.session.home
        self.x = X11(self.session.display) if self.display else None

    def start_app(self, command=None, extra_environment=None):
        return self.session.start(command, extra_environment)

    def start_notification_server(self):
        """A stand-in for the desktop's notification server on the test's bus
        (see NotificationServer); start it before the program."""
        server = NotificationServer(self.session.bus.address)
        self.addCleanup(server.close)
        return server

    def restart_app(self, app, command=None, extra_environment=None):
        """Ends `app` if still running and starts again with the same home."""
        if app.running():
            app.stop()
        return self.start_app(command, extra_environment)

    def focus_for_clicks(self, window=None):
        """Focuses the program's window (the first when None) for long enough
        that a click reaches the page instead of only activating the window
        (the program swallows a click that comes within 150 ms of its
        activation, and no event marks the end of that); gives the window."""
        window = window or self.x.wait_for_window(name="^Palvenor$")
        self.x.focus(window)
        self.service.wait_for(lambda: self.x.focused_window() == window, 30,
                              "the program's window did not take the focus")
        time.sleep(0.5)
        return window

    def focused_window_geometry(self, window=None):
        """The geometry of the program's window, focused for clicks (above)."""
        return self.x.geometry(self.focus_for_clicks(window))

    def assertOpenerCalls(self, expected):
        self.assertEqual(self.home.opener_calls(), expected)
