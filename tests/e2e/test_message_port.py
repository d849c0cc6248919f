# SPDX-License-Identifier: MIT
"""The web view's side of the page bridge in the real engine: the message port
exists in the top frame only, keeps its relay to the host from the page, and
carries texts to the host and answers back; the "ipc" scheme reaches the host
from the service's https-like secure context; the embedded-content scheme is
closed to remote pages."""

import unittest

from harness import HarnessTestCase, Response, html_page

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
        # a message of the relay.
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


# The page's policy blocks the "ipc" scheme, so its calls go over the port.
# Knowing the relay's event names, it listens for all of them everywhere it
# can and asks for the relay node itself before and between calls.
PROBING_PAGE = html_page("""
  <script>
    var names = ['__VANTREL_RELAY_HANDOFF__', '__VANTREL_RELAY_READY__',
                 '__VANTREL_RELAY_TEXT__'];
    var seen = [];
    names.forEach(function (name) {
      [window, document, document.documentElement].forEach(function (target) {
        [true, false].forEach(function (capture) {
          target.addEventListener(name, function (event) {
            seen.push({type: event.type, node: !!event.relatedTarget,
                       detail: typeof event.detail === 'string' ? event.detail : null});
          }, capture);
        });
      });
    });
    var ask = function () { window.dispatchEvent(new Event('__VANTREL_RELAY_READY__')); };
    var call = function () {
      return window.__VANTREL_INTERNALS__.invoke('plugin:opener|open_url',
                                                 {url: 'https://other.example/'})
        .then(function () { return 'resolved'; }, function (value) { return String(value); });
    };
    ask();
    call().then(function (first) {
      ask();
      return call().then(function (second) {
        report('probe', {answers: [first, second],
                         seen: seen.filter(function (entry) {
                           return entry.type !== '__VANTREL_RELAY_READY__' || entry.node;
                         })});
      });
    });
  </script>
""")


class PortRelayTest(HarnessTestCase):
    routes = {"palvenor.test/": Response(
        PROBING_PAGE, headers=[("Content-Security-Policy", "connect-src 'self'")])}

    def test_the_page_never_reaches_the_relay_or_its_texts(self):
        self.start_app()
        probe = self.service.wait_for_report("probe")
        # Both calls went over the port and were answered by the host.
        self.assertEqual(probe["answers"],
                         ["Command plugin:opener|open_url not allowed by ACL"] * 2)
        # No hand-off and no text reached any listener of the page, whose
        # requests for the node went unanswered.
        self.assertEqual(probe["seen"], [])
        self.assertOpenerCalls([])


if __name__ == "__main__":
    unittest.main()
