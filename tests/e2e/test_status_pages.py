# SPDX-License-Identifier: MIT
"""The program's own status pages in the real engine: a service that cannot be
reached (down at start, refusing while the program runs), the "Try again"
button, a connection that is not secure, and light and dark desktops."""

import subprocess
import unittest

from harness import HarnessTestCase, html_page
from harness.processes import program_lines
from harness.proxy_gate import ProxyGate
from harness.status_page import DARK_BACKGROUND, LIGHT_BACKGROUND, button_centre
# The fixture pages' own colour, which no status page shows.
PAGE_COLOUR = (0x33, 0x99, 0x66)

HOME = html_page(
    "<script>report('home', location.href);"
    "report('retry handler', typeof window.webkit?.messageHandlers?.retry);"
    "const targets = {n: '/next', s: 'https://palvenor.test/secure'};"
    "document.addEventListener('keydown', e => { if (targets[e.key]) location.assign(targets[e.key]); });"
    "</script>",
    head="<style>body { background: #339966; }</style>")
NEXT = html_page("<script>report('next', location.href)</script>",
                 head="<style>body { background: #339966; }</style>")


class StatusPageCase(HarnessTestCase):
    routes = {"palvenor.test/": HOME, "palvenor.test/next": NEXT}

    def setUp(self):
        super().setUp()
        self.gate = ProxyGate(self.service.port, certificate=self.gate_certificate())
        self.addCleanup(self.gate.close)

    def gate_certificate(self):
        """The (certificate, key) files of the gate's TLS server; none: HTTPS is not played."""
        return None

    def start_behind_gate(self, extra_environment=None):
        app = self.start_app(extra_environment={**self.gate.environment(),
                                                **(extra_environment or {})})
        window = self.x.wait_for_window(name="^Palvenor$")
        return app, window, self.x.geometry(window)

    def screenshot_path(self, name):
        return self.home.path / f"{name}.png"

    def wait_for_status_page(self, geometry, name, background=LIGHT_BACKGROUND):
        """Waits until the status page covers most of the window; the page of the
        engine's own error text is white, the fixture pages green."""
        return self.x.wait_for_colour(background, geometry, self.screenshot_path(name), share=0.8,
                                      timeout=60)


class UnreachableServiceTest(StatusPageCase):
    def test_a_service_down_at_start_shows_the_status_page_then_comes_back_by_itself(self):
        app, window, geometry = self.start_behind_gate()
        image = self.wait_for_status_page(geometry, "down-at-start")
        button_centre(image, geometry)
        self.assertEqual(self.service.requests(), [])

        self.gate.open()
        # The automatic retries are at most a minute apart.
        self.assertEqual(self.service.wait_for_report("home", timeout=90), "http://palvenor.test/")
        self.x.wait_for_colour(PAGE_COLOUR, geometry, self.screenshot_path("back"), share=0.8)
        self.assertTrue(app.running())
        self.assertNotIn("Error", "\n".join(program_lines(app.stderr())))

    def test_a_refused_connection_while_running_retries_the_page_that_failed(self):
        self.gate.open()
        app, window, geometry = self.start_behind_gate()
        self.service.wait_for_report("home")
        # The status page's button reaches the host from a world of its own,
        # which no service page can reach.
        self.assertEqual(self.service.wait_for_report("retry handler"), "undefined")
        self.x.wait_for_colour(PAGE_COLOUR, geometry, self.screenshot_path("home"), share=0.8)

        self.gate.refuse()
        self.x.key("n", window=window)
        self.wait_for_status_page(geometry, "refused")

        self.gate.open()
        # The page that failed comes back, not the home page.
        self.assertEqual(self.service.wait_for_report("next", timeout=90),
                         "http://palvenor.test/next")
        self.assertEqual(len(self.service.requests(host="palvenor.test", path="/")), 1)
        self.x.wait_for_colour(PAGE_COLOUR, geometry, self.screenshot_path("next"), share=0.8)
        self.assertTrue(app.running())

    def test_the_button_and_the_enter_key_try_again_at_once(self):
        self.gate.drop()
        app, window, geometry = self.start_behind_gate()
        image = self.wait_for_status_page(geometry, "dropped")
        # After the first load and two automatic retries (2 s and 4 s later)
        # the next one is 8 s away, the one after it 16 s.
        self.service.wait_for(lambda: self.gate.attempts >= 4, 60, "no automatic retries")
        self.wait_for_status_page(geometry, "dropped")
        before = self.gate.attempts
        self.x.click(*button_centre(image, geometry))
        self.service.wait_for(lambda: self.gate.attempts > before, 10,
                              "the button did not try again at once")

        # The button has the focus, so Enter presses it too.
        self.wait_for_status_page(geometry, "dropped-again")
        before = self.gate.attempts
        self.x.key("Return", window=window)
        self.service.wait_for(lambda: self.gate.attempts > before, 10,
                              "Enter did not try again at once")
        self.assertTrue(app.running())


class InsecureConnectionTest(StatusPageCase):
    def gate_certificate(self):
        # A certificate of the service's name that no authority signed.
        certificate, key = self.home.path / "service.crt", self.home.path / "service.key"
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
                        "-subj", "/CN=palvenor.test", "-addext", "subjectAltName=DNS:palvenor.test",
                        "-keyout", str(key), "-out", str(certificate)],
                       check=True, capture_output=True, timeout=60)
        return certificate, key

    def test_a_certificate_that_is_not_trusted_shows_the_insecure_page_and_nothing_continues(self):
        self.gate.open()
        app, window, geometry = self.start_behind_gate()
        self.service.wait_for_report("home")
        self.x.key("s", window=window)
        image = self.wait_for_status_page(geometry, "insecure")
        button_centre(image, geometry)
        self.assertGreaterEqual(self.gate.tls_handshakes, 1)
        # Nothing got through to the page behind the certificate.
        self.assertEqual(self.service.requests(path="/secure"), [])
        self.assertTrue(app.running())


class DarkDesktopTest(StatusPageCase):
    def test_the_status_page_is_dark_on_a_dark_desktop(self):
        app, window, geometry = self.start_behind_gate({"GTK_THEME": "Adwaita:dark"})
        self.wait_for_status_page(geometry, "dark", background=DARK_BACKGROUND)
        self.assertTrue(app.running())


if __name__ == "__main__":
    unittest.main()
