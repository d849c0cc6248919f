# SPDX-License-Identifier: MIT
"""Printing in the real engine: a frame's print() shows no print dialog; only
the program's print command prints."""

import unittest

from harness import HarnessTestCase, html_page


class FramePrintTest(HarnessTestCase):
    # An iframe of the service calls print() on its own; then the top page
    # makes a bridge call, which the window answers only after it has handled
    # the print request before it.
    routes = {
        "palvenor.test/": html_page("""
            <iframe src="/framed"></iframe>
            <script>
              report('home', location.href);
              window.addEventListener('message', function (event) {
                if (event.data !== 'printed') { return; }
                __VANTREL_INTERNALS__.invoke('plugin:opener|open_url', {url: 'http://x.example/'})
                  .catch(function (error) { report('answered', String(error)); });
              });
            </script>
            """),
        "palvenor.test/framed": html_page("""
            <script>
              setTimeout(function () {
                print();
                parent.postMessage('printed', '*');
              }, 300);
            </script>
            """),
    }

    def test_a_frames_print_shows_no_dialog(self):
        app = self.start_app()
        self.service.wait_for_report("home")
        window = self.x.wait_for_window(name="^Palvenor$")
        self.assertIn("not allowed", self.service.wait_for_report("answered"))
        self.assertEqual(self.x.search(pid=app.pid), [window])


if __name__ == "__main__":
    unittest.main()
