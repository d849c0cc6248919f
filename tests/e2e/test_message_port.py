# SPDX-License-Identifier: MIT
"""The web view's side of the page bridge in the real engine: the message port
exists in the top frame only, keeps its private channel from the page, and
carries texts to the host and answers back; the "ipc" scheme reaches the host
from the service's https-like secure context; the embedded-content scheme is
closed to remote pages."""

import unittest

from harness import HarnessTestCase, html_page

# Runs before the page's other scripts: sees every message event the page could see.
LISTENS_FIRST = """
<script>
  window.seenMessages = [];
  window.addEventListener('message', function (event) {
    window.seenMessages.push(typeof event.data === 'string' ? event.data : 'object');
  }, true);
  window.consoleErrors = [];
  console.error = function (text) { window.consoleErrors.push(String(text)); };
  window.consoleWarnings = [];
  console.warn = function (text) { window.consoleWarnings.push(String(text)); };
</script>
"""

TOP = html_page("""
  <iframe id="frame" src="/child"></iframe>
  <script>
    var descriptor = Object.getOwnPropertyDescriptor(window, 'ipc');
    window.ipc.postMessage('not a call message');
    window.__VANTREL_INTERNALS__.invoke('plugin:opener|open_url', {url: 'https://other.example/'})
      .then(function (value) { report('invoke', {settled: 'resolved', value: value}); },
            function (value) { report('invoke', {settled: 'rejected', value: value}); });
    fetch('vantrel://localhost/index.html').then(
      function () { report('embedded', 'readable'); },
      function () { report('embedded', 'refused'); });
    setTimeout(function () {
      report('top', {
        frozen: Object.isFrozen(window.ipc),
        writable: descriptor.writable,
        configurable: descriptor.configurable,
        webkit: typeof window.webkit,
        seen: window.seenMessages,
        errors: window.consoleErrors,
        warnings: window.consoleWarnings,
      });
    }, 1500);
  </script>
""", head=LISTENS_FIRST)

CHILD = html_page("""
  <script>
    report('child', {ipc: typeof window.ipc, internals: typeof window.__VANTREL_INTERNALS__,
                     webkit: typeof window.webkit});
  </script>
""")


class MessagePortTest(HarnessTestCase):
    routes = {"palvenor.test/": TOP, "palvenor.test/child": CHILD}

    def test_the_port_and_the_schemes(self):
        self.start_app()
        top = self.service.wait_for_report("top")
        self.assertEqual((top["frozen"], top["writable"], top["configurable"]),
                         (True, False, False))
        # The host's handler is out of the page's reach, and the page never saw
        # the message that brought the private channel.
        self.assertEqual(top["webkit"], "undefined")
        self.assertEqual(top["seen"], [])
        # The bad text reached the host, which answered into the page.
        self.assertEqual(len(top["errors"]), 1, top["errors"])
        self.assertTrue(top["errors"][0].startswith("JSON error: "), top["errors"])

        # A same-origin frame gets no bridge and no port.
        self.assertEqual(self.service.wait_for_report("child"),
                         {"ipc": "undefined", "internals": "undefined", "webkit": "undefined"})

        # A call over the "ipc" scheme (it did not fall back to the port)
        # reaches the host, whose access list grants nothing.
        self.assertEqual(top["warnings"], [])
        self.assertEqual(self.service.wait_for_report("invoke"),
                         {"settled": "rejected",
                          "value": "Command plugin:opener|open_url not allowed by ACL"})
        self.assertOpenerCalls([])

        # The embedded content is not for remote pages.
        self.assertEqual(self.service.wait_for_report("embedded"), "refused")


if __name__ == "__main__":
    unittest.main()
