# SPDX-License-Identifier: MIT
"""What a hostile or careless page can do to the page bridge, in the real
engine: payloads that cannot be encoded, on both transports; a flood of
calls with a wrong key; calls too large to take, and parse faults of large
texts."""

import json
import os
import threading
import unittest

from harness import HarnessTestCase, Response, html_page

REFUSED = "Command c not allowed by ACL"


def over_the_port(page):
    """The page under a policy that blocks the "ipc" scheme: its calls take the message port."""
    return Response(page, headers=[("Content-Security-Policy", "connect-src 'self'")])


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


WRONG_KEY = "WRONGKEY0123456789ab"
WRONG_LINE = "palvenor: dropped a bridge call that carried a wrong bridge key"
WRONG_KEY_CALLS = 20000
# The unanswered requests a web view keeps for its document.
KEPT_UNANSWERED = 32

# Waits for the test's go, sends the wrong-key calls (each a request the host
# drops), waits until all but the kept ones have ended (or none has for 10 s:
# the host lets the oldest go as each new one comes), then leaves for another
# document when the test says so.
WRONG_KEY_PAGE = html_page("""
  <script>
  (async function () {
    function sleep(milliseconds) {
      return new Promise(function (resolve) { setTimeout(resolve, milliseconds); });
    }
    async function waitFor(path) {
      while ((await fetch(path)).status !== 200) await sleep(100);
    }
    report('ready', true);
    await waitFor('/go');
    var headers = {'Content-Type': 'application/json', 'Vantrel-Invoke-Key': '%(key)s',
                   'Vantrel-Callback': '1', 'Vantrel-Error': '2'};
    var answered = 0, failed = 0, lastEnded = Date.now();
    for (var sent = 0; sent < %(calls)d; sent += 500) {
      for (var i = 0; i < 500; i++) {
        fetch('ipc://localhost/nothing', {method: 'POST', headers: headers, body: '{}'})
          .then(function () { answered++; }, function () { failed++; })
          .then(function () { lastEnded = Date.now(); });
      }
      await sleep(0);
    }
    while (answered + failed < %(calls)d - %(kept)d && Date.now() - lastEnded < 10000) {
      await sleep(100);
    }
    await sleep(500);
    report('sent', {answered: answered, failed: failed});
    await waitFor('/leave');
    location.assign('/left');
  })();
  </script>
""" % {"key": WRONG_KEY, "calls": WRONG_KEY_CALLS, "kept": KEPT_UNANSWERED})


class WrongKeyFloodTest(HarnessTestCase):
    routes = {
        "palvenor.test/": WRONG_KEY_PAGE,
        "palvenor.test/left": html_page("<script>report('left', true)</script>"),
    }

    def test_dropped_calls_hold_nothing_and_write_a_few_lines(self):
        app = self.start_app()
        self.service.wait_for_report("ready", timeout=60)
        before = app.own_pss_kib()
        self.service.routes["palvenor.test/go"] = Response("go", content_type="text/plain")
        calls = self.service.wait_for_report("sent", timeout=300)
        after_calls = app.own_pss_kib()
        self.service.routes["palvenor.test/leave"] = Response("go", content_type="text/plain")
        self.service.wait_for_report("left", timeout=60)
        after_leaving = app.own_pss_kib()

        # Each request the engine kept unanswered used to cost the host about 12 KB.
        # A sanitizer build holds freed memory back on purpose, so only a plain
        # build can show that the host lets go of it.
        if not os.environ.get("PALVENOR_SANITIZED"):
            for after in (after_calls, after_leaving):
                self.assertLess(after - before, 60 * 1024, (before, after_calls, after_leaving))
        # No call got an answer; all but the newest few ended as failed loads.
        self.assertEqual(calls, {"answered": 0, "failed": WRONG_KEY_CALLS - KEPT_UNANSWERED})

        stderr = app.stderr()
        lines = [line for line in stderr.splitlines() if "bridge key" in line]
        self.assertNotIn(WRONG_KEY, stderr)
        # The burst, then at most one line per ten seconds, with the count in between.
        seconds = self.service.reports("sent")[0].time - self.service.reports("ready")[0].time
        self.assertEqual(lines[:5], [WRONG_LINE] * 5)
        self.assertLessEqual(len(lines), 5 + int(seconds / 10) + 1, lines)
        for line in lines[5:]:
            self.assertRegex(line, r"^" + WRONG_LINE + r" \(and \d+ more since the last such line\)$")


LIMIT = 16 * 1024 * 1024
LARGE_WRONG_KEY_CALLS = 64

# Waits for the test's go, then sends 64 wrong-key calls whose bodies are as
# large as a call may be, and reports once all of them have ended, or once
# none has for 10 s: the host lets go of each as soon as it has read it, which
# takes a sanitizer build about a second.
LARGE_WRONG_KEY_PAGE = html_page("""
  <script>
  (async function () {
    function sleep(milliseconds) {
      return new Promise(function (resolve) { setTimeout(resolve, milliseconds); });
    }
    report('ready', true);
    while ((await fetch('/go')).status !== 200) await sleep(100);
    var headers = {'Content-Type': 'application/json', 'Vantrel-Invoke-Key': '%(key)s',
                   'Vantrel-Callback': '1', 'Vantrel-Error': '2'};
    var body = '"' + 'a'.repeat(%(limit)d - 2) + '"';
    var answered = 0, failed = 0, lastEnded = Date.now();
    for (var i = 0; i < %(calls)d; i++) {
      fetch('ipc://localhost/nothing', {method: 'POST', headers: headers, body: body})
        .then(function () { answered++; }, function () { failed++; })
        .then(function () { lastEnded = Date.now(); });
      await sleep(20);
    }
    while (answered + failed < %(calls)d && Date.now() - lastEnded < 10000) await sleep(100);
    await sleep(1000);
    report('sent', {answered: answered, failed: failed});
  })();
  </script>
""" % {"key": WRONG_KEY, "limit": LIMIT, "calls": LARGE_WRONG_KEY_CALLS})


class LargeWrongKeyCallsTest(HarnessTestCase):
    routes = {"palvenor.test/": LARGE_WRONG_KEY_PAGE}

    def test_large_dropped_calls_hold_no_more_than_the_byte_limit(self):
        app = self.start_app()
        self.service.wait_for_report("ready", timeout=60)
        before = app.own_resident_kib()
        self.service.routes["palvenor.test/go"] = Response("go", content_type="text/plain")
        calls = self.service.wait_for_report("sent", timeout=300)
        after = app.own_resident_kib()
        # Each call alone is more than the 8 MiB the host holds, so the host
        # lets go of it at once: all of them end as failed loads.
        self.assertEqual(calls, {"answered": 0, "failed": LARGE_WRONG_KEY_CALLS})
        if not os.environ.get("PALVENOR_SANITIZED"):
            self.assertLess(after - before, 50 * 1024, (before, after))


LARGE_PAGE = html_page("""
  <script>
  (async function () {
    var errors = [];
    console.error = function (text) { errors.push(String(text)); };
    var internals = window.__VANTREL_INTERNALS__;
    var headers = {'Content-Type': 'application/json', 'Vantrel-Invoke-Key': 'x',
                   'Vantrel-Callback': '1', 'Vantrel-Error': '2'};
    async function ask(body) {
      var answer = await fetch('ipc://localhost/c', {method: 'POST', headers: headers, body: body});
      return {status: answer.status, body: await answer.text()};
    }
    var large = 'a'.repeat(50000000);
    var unterminated = '"' + 'a'.repeat(10000000);
    var result = {
      tooLarge: await internals.invoke('c', {text: large}).catch(String),
      atTheLimit: await internals.invoke('c', 'a'.repeat(%(limit)d - 2)).catch(String),
      unterminated: await ask(unterminated),
    };
    window.ipc.postMessage(unterminated);
    var deadline = Date.now() + 30000;
    while (errors.length === 0 && Date.now() < deadline) {
      await new Promise(function (resolve) { setTimeout(resolve, 100); });
    }
    result.consoleErrors = errors;
    report('large', result);
  })().catch(function (error) { report('large', {failed: String(error)}); });
  </script>
""" % {"limit": LIMIT})


class LargeCallTest(HarnessTestCase):
    routes = {"palvenor.test/": LARGE_PAGE}

    def test_a_call_over_the_limit_is_refused_and_a_fault_quotes_little(self):
        self.start_app()
        page = self.service.wait_for_report("large", timeout=120)
        self.assertEqual(page["tooLarge"], f"request body larger than the limit of {LIMIT} bytes")
        self.assertEqual(page["atTheLimit"], "Command c not allowed by ACL")
        # The parse fault of a 10 MB text quotes a short excerpt of it, by either transport.
        fault = ("parse error at byte 10000002: invalid string: missing closing quote; "
                 "last read: '\"" + "a" * 39 + "…'")
        self.assertEqual(page["unterminated"], {"status": 500, "body": fault})
        self.assertEqual(page["consoleErrors"], ["JSON error: " + fault])


# Under a policy that blocks the "ipc" scheme, so that every call goes over the
# message port: calls whose posted message is just under, just over and far
# over the limit, each given 20 s to settle.
PORT_LARGE_PAGE = html_page("""
  <script>
  (async function () {
    var internals = window.__VANTREL_INTERNALS__;
    function within(promise, milliseconds) {
      return Promise.race([promise, new Promise(function (resolve) {
        setTimeout(function () { resolve('pending'); }, milliseconds);
      })]);
    }
    function call(length) {
      return within(internals.invoke('c', 'a'.repeat(length)).then(
        function () { return 'resolved'; }, String), 20000);
    }
    var result = {
      under: await call(%(limit)d - 1000),
      over: await call(%(limit)d + 100),
      far: await call(50000000),
    };
    result.callbacks = internals.callbacks.size;
    report('port large', result);
  })().catch(function (error) { report('port large', {failed: String(error)}); });
  </script>
""" % {"limit": LIMIT})


class PortLargeCallTest(HarnessTestCase):
    routes = {"palvenor.test/": over_the_port(PORT_LARGE_PAGE)}

    def test_a_call_over_the_limit_settles_on_the_port_as_on_the_scheme(self):
        self.start_app()
        page = self.service.wait_for_report("port large", timeout=120)
        refusal = f"request body larger than the limit of {LIMIT} bytes"
        self.assertEqual(page, {"under": "Command c not allowed by ACL", "over": refusal,
                                "far": refusal, "callbacks": 0})


# Over the message port (the page's policy blocks the "ipc" scheme), each side
# of the limit: a call whose posted message is exactly the limit and one byte
# more, and texts posted raw on the port, past the bridge's own script. A raw
# text's answer is the host's line in the page's console.
PORT_BOUNDARY = [
    # (case, how it is sent, UTF-8 bytes of the posted text, its answer)
    ("a call of the limit", "call", LIMIT, REFUSED),
    ("a call of one byte more", "call", LIMIT + 1,
     f"request body larger than the limit of {LIMIT} bytes"),
    ("a raw text of the limit", "raw", LIMIT, "JSON error: parse error at byte"),
    ("a raw text of one byte more", "raw", LIMIT + 1,
     f"JSON error: call message larger than the limit of {LIMIT} bytes"),
    # Two bytes a character: under the limit in UTF-16 units, over it in UTF-8.
    ("a raw text of the limit in two-byte characters", "raw two-byte", LIMIT,
     "JSON error: parse error at byte"),
    ("a raw text of one byte more in two-byte characters", "raw two-byte", LIMIT + 1,
     f"JSON error: call message larger than the limit of {LIMIT} bytes"),
]

PORT_BOUNDARY_PAGE = html_page("""
  <script>
  (async function () {
    var internals = window.__VANTREL_INTERNALS__;
    var errors = [];
    console.error = function (text) { errors.push(String(text)); };
    function within(promise, milliseconds) {
      return Promise.race([promise, new Promise(function (resolve) {
        setTimeout(function () { resolve('pending'); }, milliseconds);
      })]);
    }
    // A call whose posted message takes exactly `bytes`: its callbacks are
    // made here, so that the message's every part is known (the bridge key
    // is 20 characters that JSON writes as they are).
    function call(bytes) {
      return new Promise(function (resolve) {
        var callback = internals.transformCallback(function () { resolve('resolved'); }, true);
        var error = internals.transformCallback(function (e) { resolve(String(e)); }, true);
        var head = '{"cmd":"c","callback":' + callback + ',"error":' + error +
          ',"options":{"customProtocolIpcBlocked":true},"payload":"';
        var tail = '","__VANTREL_INVOKE_KEY__":"' + 'k'.repeat(20) + '"}';
        internals.postMessage({cmd: 'c', callback: callback, error: error,
                               payload: 'a'.repeat(bytes - head.length - tail.length)});
      });
    }
    // An unterminated JSON string of `bytes`, so that the host answers it.
    function raw(bytes, twoByte) {
      var text = twoByte ? '"' + '\\u00e9'.repeat((bytes - 1) >> 1) + 'a'.repeat((bytes - 1) & 1)
                         : '"' + 'a'.repeat(bytes - 1);
      var before = errors.length;
      window.ipc.postMessage(text);
      return within(new Promise(function (resolve) {
        (function look() {
          if (errors.length > before) resolve(errors[before]);
          else setTimeout(look, 50);
        })();
      }), 20000);
    }
    // The first call finds the scheme blocked; every later one takes the port.
    await internals.invoke('c').catch(String);
    var answers = {};
    for (var [name, how, bytes] of %(cases)s) {
      var answer = how === 'call' ? await within(call(bytes), 20000)
                                  : await raw(bytes, how === 'raw two-byte');
      answers[name] = answer.slice(0, 100);
    }
    report('port boundary', answers);
  })().catch(function (error) { report('port boundary', {failed: String(error)}); });
  </script>
""" % {"cases": json.dumps([[name, how, size] for name, how, size, _ in PORT_BOUNDARY])})


class PortBoundaryTest(HarnessTestCase):
    routes = {"palvenor.test/": over_the_port(PORT_BOUNDARY_PAGE)}

    def test_the_limit_is_answered_and_one_byte_more_refused(self):
        self.start_app()
        answers = self.service.wait_for_report("port boundary", timeout=180)
        for name, _, _, expected in PORT_BOUNDARY:
            with self.subTest(name):
                self.assertTrue(answers.get(name, "").startswith(expected),
                                (answers.get(name), expected))


RAW_TEXTS = 64
RAW_TEXT_BYTES = LIMIT - 1024
# The most the host's resident set may grow while it takes them.
RAW_TEXTS_GROWTH_KIB = 256 * 1024

# On the test's go, posts 64 call messages of 16 MiB less 1 KiB with a wrong
# key at once on the port, past the bridge's own script, then one call behind
# them, whose answer says that the host has taken them all.
RAW_TEXTS_PAGE = html_page("""
  <script>
  (async function () {
    report('ready', true);
    while ((await fetch('/go')).status !== 200) {
      await new Promise(function (resolve) { setTimeout(resolve, 100); });
    }
    var start = '{"cmd":"c","callback":1,"error":2,"payload":"';
    var end = '","__VANTREL_INVOKE_KEY__":"%(key)s"}';
    var text = start + 'a'.repeat(%(bytes)d - start.length - end.length) + end;
    for (var i = 0; i < %(texts)d; i++) window.ipc.postMessage(text);
    report('posted', await window.__VANTREL_INTERNALS__.invoke('c').catch(String));
  })().catch(function (error) { report('posted', {failed: String(error)}); });
  </script>
""" % {"key": WRONG_KEY, "bytes": RAW_TEXT_BYTES, "texts": RAW_TEXTS})


class RawPortTextsTest(HarnessTestCase):
    routes = {"palvenor.test/": over_the_port(RAW_TEXTS_PAGE)}

    def test_a_flood_of_large_texts_on_the_port_keeps_the_host_small(self):
        app = self.start_app()
        self.service.wait_for_report("ready", timeout=60)
        before = app.own_resident_kib()
        samples = [before]
        done = threading.Event()

        def sample():
            while not done.wait(0.05):
                samples.append(app.own_resident_kib())

        sampler = threading.Thread(target=sample, daemon=True)
        sampler.start()
        try:
            self.service.routes["palvenor.test/go"] = Response("go", content_type="text/plain")
            posted = self.service.wait_for_report("posted", timeout=240)
        finally:
            done.set()
            sampler.join()
        peak = max(samples)
        self.assertEqual(posted, REFUSED)
        # The first texts were dropped for their key (the answer to the call
        # behind them, above, shows that every one was taken).
        lines = [line for line in app.stderr().splitlines() if "bridge key" in line]
        self.assertEqual(lines[:5], [WRONG_LINE] * 5)
        if not os.environ.get("PALVENOR_SANITIZED"):
            self.assertLess(peak - before, RAW_TEXTS_GROWTH_KIB, (before, peak))


class UnencodablePayloadTest(HarnessTestCase):
    routes = {
        "palvenor.test/": UNENCODABLE_PAGE,
        # The page's policy blocks the "ipc" scheme: every call falls back to the port.
        "palvenor.test/blocked": over_the_port(UNENCODABLE_PAGE),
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
