"""What a hostile or careless page can do to the page bridge, in the real
engine: payloads that cannot be encoded, on both transports."""

import json
import unittest

from harness import HarnessTestCase, Response, html_page

REFUSED = "Command c not allowed by ACL"

# Payloads that an encoder cannot write, with how the call settles on each
# transport: the encoder's error, or the host's refusal when that transport
# can write the payload and the call goes out.
UNENCODABLE = [
    ("cyclic object", "const o = {}; o.self = o; return o", "TypeError", "TypeError"),
    ("BigInt", "return {n: 10n}", "TypeError", "TypeError"),
    ("object nested too deep",
     "let o = {}; for (let i = 0; i < 1e6; i++) o = {o: o}; return o", "RangeError", "RangeError"),
    ("array nested too deep",
     "let a = []; for (let i = 0; i < 1e6; i++) a = [a]; return a", "RangeError", "RangeError"),
    ("array holding a Symbol", "return [Symbol('s')]", "TypeError", REFUSED),
    ("array holding a BigInt", "return [10n]", REFUSED, "TypeError"),
    ("own form that throws",
     "return {__VANTREL_TO_IPC_KEY__: function () { throw new Error('no form') }}",
     "Error: no form", "Error: no form"),
]

UNENCODABLE_PAGE = html_page("""
  <script>
  (async function () {
    var unhandled = [];
    window.addEventListener('unhandledrejection', function (event) {
      unhandled.push(String(event.reason));
    });
    var internals = window.__VANTREL_INTERNALS__;
    function describe(e) {
      if (e instanceof Error) return e.message === 'no form' ? 'Error: no form' : e.name;
      return String(e);
    }
    function within(promise, milliseconds) {
      return Promise.race([promise, new Promise(function (resolve) {
        setTimeout(function () { resolve('pending'); }, milliseconds);
      })]);
    }
    var calls = %s.map(function (shape) {
      var payload = new Function(shape[1])();
      return within(internals.invoke('c', payload).then(function () { return 'resolved'; }, describe),
                    20000).then(function (outcome) { return [shape[0], outcome]; });
    });
    var outcomes = Object.fromEntries(await Promise.all(calls));
    await new Promise(function (resolve) { setTimeout(resolve, 500); });
    report('unencodable', {outcomes: outcomes, callbacks: internals.callbacks.size,
                           unhandled: unhandled});
  })();
  </script>
""" % json.dumps([[name, make] for name, make, _, _ in UNENCODABLE]))


class UnencodablePayloadTest(HarnessTestCase):
    routes = {
        "palvenor.test/": UNENCODABLE_PAGE,
        # The page's policy blocks the "ipc" scheme: every call falls back to the port.
        "palvenor.test/blocked": Response(UNENCODABLE_PAGE,
                                          headers=[("Content-Security-Policy", "connect-src 'self'")]),
    }

    def check(self, expected):
        page = self.service.wait_for_report("unencodable", timeout=90)
        self.assertEqual(page["outcomes"], expected)
        self.assertEqual(page["callbacks"], 0)
        self.assertEqual(page["unhandled"], [])

    def test_every_call_settles_over_the_custom_scheme(self):
        self.start_app()
        self.check({name: scheme for name, _, scheme, _ in UNENCODABLE})

    def test_every_call_settles_when_the_scheme_falls_back_to_the_port(self):
        self.service.routes["palvenor.test/"] = self.service.routes["palvenor.test/blocked"]
        self.start_app()
        # A payload that the scheme cannot carry fails there; every other goes on to the port.
        self.check({name: port if scheme == REFUSED else scheme
                    for name, _, scheme, port in UNENCODABLE})


if __name__ == "__main__":
    unittest.main()
