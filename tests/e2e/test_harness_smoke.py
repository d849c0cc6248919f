# SPDX-License-Identifier: MIT
"""The harness itself, proven against a small stand-in program instead of the
real one: the fixture service behind the proxy, reports, the recorder's log,
windows, keys, screenshots, closing, exit status and standard error."""

import signal
import sys
import unittest
from dataclasses import replace
from pathlib import Path

from harness import HarnessTestCase, Response, parse_opener_log
from harness.session import RECORDER

CHILD = [sys.executable, str(Path(__file__).parent / "harness" / "smoke_child.py"), RECORDER]


class HarnessSmokeTest(HarnessTestCase):
    routes = {
        "palvenor.test/hello": Response(body="hello from the fixture",
                                        content_type="text/plain"),
    }

    def test_child_in_the_harness_world(self):
        child = self.start_app(CHILD)
        self.assertEqual(self.service.wait_for_report("fetched"), "hello from the fixture")
        fetched = self.service.requests(host="palvenor.test", path="/hello")
        self.assertEqual(len(fetched), 1)
        self.assertEqual(fetched[0].query, "x=1")
        self.assertEqual(self.service.reports("fetched")[0].name, "fetched")

        window = self.x.wait_for_window(name="^Smoke Child$")
        self.assertEqual(self.x.title(window), "Smoke Child")
        geometry = self.x.geometry(window)
        self.assertEqual((geometry.x, geometry.y, geometry.width, geometry.height),
                         (40, 30, 300, 200))
        self.assertEqual(self.x.size_hints(window).min_size, (120, 90))
        self.assertIsNone(self.x.size_hints(window).max_size)

        self.assertOpenerCalls([
            ["https://other.example/a b", "-n", "tab\there", "line\nbreak", ""],
            [],
        ])

        image = self.x.screenshot(self.home.path / "screen.png")
        self.assertEqual((image.width, image.height), (1600, 1200))
        self.assertGreater(image.share_of((255, 0, 0), geometry), 0.95)
        self.assertLess(image.share_of((255, 0, 0), replace(geometry, x=400)), 0.05)

        self.x.key("ctrl+q", window=window)
        self.assertEqual(self.service.wait_for_report("key"), "ctrl+q")

        self.x.close(window)
        self.assertEqual(child.wait(timeout=20), 0)
        self.assertIn("window shown", child.stderr())
        self.x.wait_for_no_window(name="^Smoke Child$")

    def test_abort_is_seen_with_its_signal_and_stderr(self):
        child = self.start_app(CHILD)
        window = self.x.wait_for_window(name="^Smoke Child$")
        self.x.key("ctrl+a", window=window)
        self.assertEqual(child.wait(timeout=20), -signal.SIGABRT)
        self.assertIn("aborting on request", child.stderr())

    def test_restart_keeps_the_home(self):
        marker = self.home.path / "kept"
        first = self.start_app(["/bin/sh", "-c", 'echo run > "$HOME/kept"'])
        self.assertEqual(first.wait(), 0)
        second = self.restart_app(first, ["/bin/sh", "-c", 'cat "$HOME/kept"; exit 3'])
        self.assertEqual(second.wait(), 3)
        self.assertEqual(second.stdout(), "run\n")
        self.assertTrue(marker.exists())

    def test_descendants_and_their_memory(self):
        parent = self.start_app(["/bin/sh", "-c", "sleep 30 & sleep 30 & wait"])
        self.service.wait_for(lambda: len(parent.descendants()) >= 2, 10, "no children")
        self.assertEqual(sorted(name for _, name in parent.descendants()), ["sleep", "sleep"])
        self.assertGreater(parent.pss_kib(), 0)
        parent.stop()
        self.assertFalse(parent.running())


class WorldWithoutDisplay(HarnessTestCase):
    display = False

    def test_no_display_variable(self):
        child = self.start_app(["/bin/sh", "-c", 'test -z "$DISPLAY" && test -n "$HOME"'])
        self.assertEqual(child.wait(), 0)


class OpenerLogFormat(unittest.TestCase):
    def test_round_trip_of_awkward_arguments(self):
        self.assertEqual(parse_opener_log(b"2\0a\0\nb\0\n0\0\n"), [["a", "\nb"], []])
        with self.assertRaises(ValueError):
            parse_opener_log(b"1\0a\0x")


if __name__ == "__main__":
    unittest.main()
