#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Hostile loads on the page bridge, and what they cost the host.

The test program loads a page from a local fixture service (through
http_proxy, as the end-to-end tests do) under its own Xvfb display. It
samples the proportional set size (PSS) of the host process alone, the
program without its web and network processes, every 50 ms.

  - refused flood, once per transport: the page makes N refused calls
    ("plugin:opener|open_url") in waves of --wave calls at once, and counts
    the answers. The message port is forced by a Content-Security-Policy that
    blocks the "ipc" scheme. Prints calls per second and host memory before,
    at its peak and after.
  - wrong key: the page sends N custom-scheme calls with a wrong bridge key
    (never answered), then one refused call as a marker behind them; then it
    navigates to another document. Prints host memory before, after the calls
    and after the navigation, and the standard-error lines the host wrote.
  - raw texts, once per transport: the page sends 64 (--raw-texts) texts of 16 MiB less
    1 KiB, call messages with a wrong bridge key, at once and past the bridge's
    own script (window.ipc.postMessage, or fetch on the "ipc" scheme), then
    one refused call as a marker behind them. Prints the host's resident set
    (RSS) before, at its peak and after.
  - large calls, each in a program of its own: a call carrying a 50 MB
    string (over the limit of what a call may carry), one at the limit, and
    one request whose body is an unterminated 10 MB JSON string. Prints the
    host's peak above its level before, and the answer.

usage: python3 bench/bridge_flood_bench.py BUILD_DIR [--calls N] [--wrong-key N] [--wave N]
"""

import argparse
import json
import sys
import threading
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "tests" / "e2e"))

from built_programs import TEST_PROGRAM, built_programs  # noqa: E402
from harness import FixtureService, Response, Session, html_page  # noqa: E402

REFUSED_COMMAND = "plugin:opener|open_url"
WRONG_KEY = "WRONGKEY0123456789ab"
LARGE = 50_000_000
LIMIT = 16 * 1024 * 1024  # the most bytes a call may carry
UNTERMINATED = 10_000_000
TIMEOUT = 600.0
SETTLE_SECONDS = 3.0

FLOOD_PAGE = """
<script>
(async function () {
  const invoke = window.__VANTREL_INTERNALS__.invoke
  report('ready', true)
  await new Promise((resolve) => setTimeout(resolve, %(pause_ms)d))
  let refused = 0
  const start = performance.now()
  for (let done = 0; done < %(calls)d; done += %(wave)d) {
    const wave = []
    for (let i = 0; i < %(wave)d; i++) {
      wave.push(invoke(%(command)s, {url: 'https://other.example/'}).then(
        () => {}, (error) => { if (String(error).endsWith('not allowed by ACL')) refused++ }))
    }
    await Promise.all(wave)
  }
  const seconds = (performance.now() - start) / 1000
  report('flood', {refused: refused, seconds: seconds,
                   callbacks: window.__VANTREL_INTERNALS__.callbacks.size})
})().catch((error) => report('flood', {error: String(error)}))
</script>
"""

WRONG_KEY_PAGE = """
<script>
(async function () {
  report('ready', true)
  await new Promise((resolve) => setTimeout(resolve, %(pause_ms)d))
  const headers = {'Content-Type': 'application/json', 'Vantrel-Invoke-Key': %(key)s,
                   'Vantrel-Callback': '1', 'Vantrel-Error': '2'}
  for (let sent = 0; sent < %(calls)d; sent += 1000) {
    for (let i = 0; i < 1000; i++) {
      fetch('ipc://localhost/nothing', {method: 'POST', headers: headers, body: '{}'}).catch(() => {})
    }
    await new Promise((resolve) => setTimeout(resolve, 0))
  }
  const marker = await window.__VANTREL_INTERNALS__.invoke('nothing').catch(String)
  report('sent', marker)
  // Leaves for another document once the bench says so.
  while ((await fetch('/leave')).status !== 200) {
    await new Promise((resolve) => setTimeout(resolve, 200))
  }
  location.assign('/blank')
})().catch((error) => report('sent', {error: String(error)}))
</script>
"""

RAW_TEXT_BYTES = LIMIT - 1024

RAW_TEXTS_PAGE = """
<script>
(async function () {
  report('ready', true)
  await new Promise((resolve) => setTimeout(resolve, %(pause_ms)d))
  const start = '{"cmd":"c","callback":1,"error":2,"payload":"'
  const end = '","__VANTREL_INVOKE_KEY__":' + JSON.stringify(%(key)s) + '}'
  const text = start + 'a'.repeat(%(bytes)d - start.length - end.length) + end
  for (let i = 0; i < %(texts)d; i++) {
    if (%(by_port)s) {
      window.ipc.postMessage(text)
    } else {
      fetch('ipc://localhost/c', {method: 'POST', body: text, headers: {
        'Content-Type': 'application/json', 'Vantrel-Invoke-Key': %(key)s,
        'Vantrel-Callback': '1', 'Vantrel-Error': '2'}}).catch(() => {})
    }
  }
  const marker = await window.__VANTREL_INTERNALS__.invoke('nothing').catch(String)
  report('raw', marker)
})().catch((error) => report('raw', {error: String(error)}))
</script>
"""

# One large call, after a pause; each runs in a program of its own, so that
# no memory freed by an earlier case hides part of its cost.
LARGE_PAGE = """
<script>
(async function () {
  report('ready', true)
  await new Promise((resolve) => setTimeout(resolve, %(pause_ms)d))
  let answer
  if (%(unterminated)s) {
    const response = await fetch('ipc://localhost/nothing', {method: 'POST',
      body: '"' + 'a'.repeat(%(size)d),
      headers: {'Content-Type': 'application/json', 'Vantrel-Invoke-Key': 'x',
                'Vantrel-Callback': '1', 'Vantrel-Error': '2'}})
    answer = response.status + ' of ' + (await response.text()).length + ' characters'
  } else {
    answer = await window.__VANTREL_INTERNALS__.invoke('nothing', 'a'.repeat(%(size)d))
      .catch(String)
  }
  report('large', answer.slice(0, 100))
})().catch((error) => report('large', String(error)))
</script>
"""

BLANK_PAGE = html_page("<script>report('blank', true)</script>")


class Sampler:
    """The host's PSS every 50 ms, on a thread of its own."""

    def __init__(self, app, measure=None):
        self.app = app
        self.measure = measure or app.own_pss_kib
        self.samples = []
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._run, daemon=True)
        self._thread.start()

    def _run(self):
        while not self._stop.is_set():
            self.samples.append(self.measure())
            self._stop.wait(0.05)

    def now(self):
        return self.measure()

    def peak_since(self, index):
        return max(self.samples[index:], default=0)

    def close(self):
        self._stop.set()
        self._thread.join()


def mib(kib):
    return f"{kib / 1024:.0f} MB"


def run_page(service, program, page_html, headers, steps, resident=False):
    """Starts the program on the page, then runs `steps(app, sampler, wait)`."""
    service.routes["palvenor.test/"] = Response(html_page(page_html), headers=headers)
    service.routes["palvenor.test/blank"] = BLANK_PAGE
    session = Session(service)
    sampler = None
    try:
        before = {name: len(service.reports(name))
                  for name in ("ready", "flood", "sent", "large", "blank", "raw")}

        def wait(name):
            """The next report of that name."""
            report = service.wait_for(
                lambda: (service.reports(name)[before[name]:] or [None])[0],
                TIMEOUT, f"no report {name!r}")
            before[name] += 1
            return report.value

        app = session.start([program])
        wait("ready")
        sampler = Sampler(app, app.own_resident_kib if resident else None)
        return steps(app, sampler, wait)
    finally:
        if sampler:
            sampler.close()
        session.close()


def settled(sampler):
    time.sleep(SETTLE_SECONDS)
    return sampler.now()


def flood(service, program, transport, headers, arguments):
    def steps(app, sampler, wait):
        before = sampler.now()
        start = len(sampler.samples)
        result = wait("flood")
        peak = sampler.peak_since(start)
        after = settled(sampler)
        if "error" in result or result["refused"] != arguments.calls:
            raise RuntimeError(f"the {transport} flood went wrong: {result}")
        print(f"  {transport:<16}{arguments.calls / result['seconds']:>9.0f} calls/s   host "
              f"{mib(before)} before, {mib(peak)} peak, {mib(after)} after   "
              f"{result['callbacks']} callbacks left")

    page = FLOOD_PAGE % {"pause_ms": 1000, "calls": arguments.calls, "wave": arguments.wave,
                         "command": json.dumps(REFUSED_COMMAND)}
    run_page(service, program, page, headers, steps)


def wrong_key(service, program, arguments):
    def steps(app, sampler, wait):
        before = sampler.now()
        marker = wait("sent")
        after_calls = settled(sampler)
        app_lines = [line for line in app.stderr().splitlines() if "bridge key" in line]
        # The page leaves: its document and its unanswered requests go away.
        service.routes["palvenor.test/leave"] = Response("1", content_type="text/plain")
        wait("blank")
        after_leaving = settled(sampler)
        print(f"  {arguments.wrong_key} calls: host {mib(before)} before, {mib(after_calls)} "
              f"after the calls, {mib(after_leaving)} after the page left; marker {marker!r}")
        print(f"  standard error: {len(app_lines)} lines about wrong keys; first and last:")
        for line in app_lines[:1] + app_lines[-1:]:
            print(f"    {line}")

    page = WRONG_KEY_PAGE % {"pause_ms": 1000, "calls": arguments.wrong_key,
                             "key": json.dumps(WRONG_KEY)}
    run_page(service, program, page, [], steps)


def raw_texts(service, program, transport, headers, count):
    def steps(app, sampler, wait):
        before = sampler.now()
        start = len(sampler.samples)
        began = time.monotonic()
        marker = wait("raw")
        seconds = time.monotonic() - began
        time.sleep(1.0)
        peak = sampler.peak_since(start)
        after = settled(sampler)
        print(f"  {transport:<16}host RSS {mib(before)} before, {mib(peak)} peak "
              f"(+{mib(peak - before)}), {mib(after)} after; marker after {seconds:.1f} s: "
              f"{marker!r}")

    page = RAW_TEXTS_PAGE % {"pause_ms": 1000, "texts": count, "bytes": RAW_TEXT_BYTES,
                             "key": json.dumps(WRONG_KEY),
                             "by_port": json.dumps(transport == "message port")}
    run_page(service, program, page, headers, steps, resident=True)


def large(service, program):
    cases = [("a call of", LARGE, False), ("a call of", LIMIT - 2, False),
             ("an unterminated JSON string of", UNTERMINATED, True)]
    for name, size, unterminated in cases:
        def steps(app, sampler, wait):
            before = sampler.now()
            start = len(sampler.samples)
            answer = wait("large")
            time.sleep(1.0)
            peak = sampler.peak_since(start) - before
            print(f"  {name} {size / 1e6:.1f} MB: host {mib(before)} before, peak +{mib(peak)} "
                  f"({peak * 1024 / size:.1f}× its size); answer {answer!r}")

        page = LARGE_PAGE % {"pause_ms": 1000, "size": size,
                             "unterminated": json.dumps(unterminated)}
        run_page(service, program, page, [], steps)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build_dir", type=Path)
    parser.add_argument("--calls", type=int, default=100_000, help="refused calls per transport")
    parser.add_argument("--wave", type=int, default=1000, help="refused calls made at once")
    parser.add_argument("--wrong-key", type=int, default=20_000, help="wrong-key calls")
    parser.add_argument("--raw-texts", type=int, default=64, help="raw texts per transport")
    parser.add_argument("--only-raw", action="store_true", help="only the raw texts")
    arguments = parser.parse_args()
    if arguments.calls % arguments.wave:
        parser.error("--calls must be a multiple of --wave")
    if not (built := built_programs(arguments.build_dir, TEST_PROGRAM)):
        return 1
    program = built[0]

    service = FixtureService()
    try:
        print(f"Raw texts: {arguments.raw_texts} of {RAW_TEXT_BYTES} bytes with a wrong key")
        raw_texts(service, program, "custom scheme", [], arguments.raw_texts)
        raw_texts(service, program, "message port",
                  [("Content-Security-Policy", "connect-src 'self'")], arguments.raw_texts)
        if arguments.only_raw:
            return 0
        print(f"Refused flood: {arguments.calls} calls ({REFUSED_COMMAND}) in waves of "
              f"{arguments.wave}")
        flood(service, program, "custom scheme", [], arguments)
        flood(service, program, "message port",
              [("Content-Security-Policy", "connect-src 'self'")], arguments)
        print("Wrong bridge key:")
        wrong_key(service, program, arguments)
        print("Large calls:")
        large(service, program)
    finally:
        service.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
