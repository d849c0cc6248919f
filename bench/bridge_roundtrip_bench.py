#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Round trips of the page bridge against the engine's own floor.

The test program loads a benchmark page from a local fixture service (through
http_proxy, as the end-to-end tests do) under its own Xvfb display, once per
transport:
  - custom scheme: the bridge's default transport;
  - message port: the fallback, forced by a Content-Security-Policy whose
    connect-src allows the "ipc" scheme only at the bare fetch's own URL, so
    the bridge's first request is blocked and every later call goes through
    the message port.
In each run the page makes N refused calls ("plugin:opener|open_url", which
the compiled access list grants to no page) and N each of two bare fetches of
the "ipc" scheme:
  - a GET, which the host answers at once with 405: the engine's floor for
    one custom-scheme round trip;
  - a POST shaped like a call (the call's body, content type and id fields,
    its answer's body read) but without the bridge key, which the host
    refuses at once with "missing Vantrel-Invoke-Key header": the engine's
    floor for the request that every call over the scheme must be.
The kinds run in alternating batches, so that the machine's drifting speed
hits all alike. It prints calls per second, the median round trip (of the
batches' means: the page's clock ticks in whole milliseconds) and the ratio
to each bare fetch of the same run. When BUILD_DIR/bench/bridge_bench exists, it also reads the host's own
work per call from it and prints that as a share of each round trip.

usage: python3 bench/bridge_roundtrip_bench.py BUILD_DIR [--calls N] [--batch N]
"""

import argparse
import json
import statistics
import subprocess
import sys
from dataclasses import dataclass
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "tests" / "e2e"))

from built_programs import TEST_PROGRAM, built_programs  # noqa: E402
from table import ratio, row  # noqa: E402
from harness import FixtureService, Response, Session, html_page  # noqa: E402

REFUSED_COMMAND = "plugin:opener|open_url"
BARE_URL = "ipc://localhost/bridge-benchmark-floor"
WARM_UP_CALLS = 50
RESULT_TIMEOUT = 300.0

# The page times whole batches: its clock ticks in whole milliseconds, more
# than a call takes, so the median round trip is the median of the batches'
# mean round trips.
PAGE_SCRIPT = """
<script>
(async function () {
  const violations = []
  document.addEventListener('securitypolicyviolation', (event) => violations.push(event.blockedURI))
  const invoke = window.__VANTREL_INTERNALS__.invoke
  const refused = () => invoke(%(command)s, {url: 'https://other.example/'})
    .then(() => 'allowed', (error) => String(error))
  const bare = () => fetch(%(bare_url)s).then((response) => response.status)
  let id = 0
  const shaped = () => fetch(%(bare_url)s, {
    method: 'POST',
    headers: {'Content-Type': 'application/json', 'Vantrel-Callback': String(++id),
              'Vantrel-Error': String(++id)},
    body: JSON.stringify({url: 'https://other.example/'}),
  }).then((response) => response.text())
  const calls = {bridge: refused, bare: bare, shaped: shaped}
  const kinds = Object.keys(calls)

  const first = {}
  for (const kind of kinds) {
    first[kind] = await calls[kind]()
  }
  for (let i = 0; i < %(warm_up)d; i++) {
    for (const kind of kinds) {
      await calls[kind]()
    }
  }
  const batches = {bridge: [], bare: [], shaped: []}
  for (let round = 0; round < %(rounds)d; round++) {
    // Each kind goes first, in the middle and last equally often.
    for (const kind of kinds.slice(round %% 3).concat(kinds.slice(0, round %% 3))) {
      const call = calls[kind]
      const start = performance.now()
      for (let i = 0; i < %(batch)d; i++) {
        await call()
      }
      batches[kind].push(performance.now() - start)
    }
  }
  report('bench', {first: first, batches: batches, violations: violations})
})().catch((error) => report('bench', {error: String(error)}))
</script>
"""


@dataclass
class Mode:
    name: str
    host_benchmark: str  # the bridge_bench case of this transport's host work
    headers: list
    blocked_requests: int  # the bridge's requests the page's policy blocks


MODES = [
    Mode("custom scheme", "scheme_call", [], 0),
    Mode("message port", "posted_call",
         [("Content-Security-Policy", f"connect-src 'self' {BARE_URL}")], 1),
]


@dataclass
class Figures:
    calls_per_second: float
    median_us: float


def figures(batches, batch):
    total_ms = sum(batches)
    return Figures(len(batches) * batch / (total_ms / 1000.0),
                   statistics.median(batches) / batch * 1000.0)


def page(arguments):
    return html_page(PAGE_SCRIPT % {
        "command": json.dumps(REFUSED_COMMAND), "bare_url": json.dumps(BARE_URL),
        "warm_up": WARM_UP_CALLS, "rounds": arguments.calls // arguments.batch,
        "batch": arguments.batch,
    }, title="Bridge benchmark")


def run_mode(service, program, mode, arguments):
    """One run of the program on the mode's page: (bridge, bare) figures."""
    service.routes["palvenor.test/"] = Response(page(arguments), headers=mode.headers)
    session = Session(service)
    try:
        before = len(service.reports("bench"))
        app = session.start([program])
        result = service.wait_for(
            lambda: (service.reports("bench")[before:] or [None])[0],
            RESULT_TIMEOUT, f"the {mode.name} run did not report").value
        if not app.running():
            raise RuntimeError(f"the program ended early:\n{app.stderr()}")
    finally:
        session.close()
    if "error" in result:
        raise RuntimeError(f"the {mode.name} page failed: {result['error']}")
    # Measure only what was meant: refused calls, 405 floors, the transport asked for.
    first = result["first"]
    if ("not allowed by ACL" not in first["bridge"] or first["bare"] != 405
            or first["shaped"] != "missing Vantrel-Invoke-Key header"):
        raise RuntimeError(f"the {mode.name} page got unexpected answers: {first}")
    blocked = [uri for uri in result["violations"] if uri.startswith("ipc:")]
    if len(blocked) != mode.blocked_requests:
        raise RuntimeError(f"the {mode.name} page's policy blocked {blocked}, "
                           f"expected {mode.blocked_requests} request(s)")
    return tuple(figures(result["batches"][kind], arguments.batch)
                 for kind in ("bridge", "bare", "shaped"))


def host_work_us(build_dir):
    """The host's work per call, in µs, by bridge_bench case; None without the program."""
    program = build_dir / "bench" / "bridge_bench"
    if not program.exists():
        return None
    output = subprocess.run([program, "--benchmark_format=json"], check=True,
                            capture_output=True, text=True).stdout
    scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}
    return {case["name"]: case["real_time"] * scale[case["time_unit"]]
            for case in json.loads(output)["benchmarks"]}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build_dir", type=Path)
    parser.add_argument("--calls", type=int, default=2000,
                        help="refused calls, and bare fetches, per transport")
    parser.add_argument("--batch", type=int, default=100, help="calls per timed batch")
    arguments = parser.parse_args()
    if arguments.calls < arguments.batch or arguments.batch < 1:
        parser.error("--calls must be at least --batch, and --batch at least 1")
    arguments.calls -= arguments.calls % arguments.batch

    if not (built := built_programs(arguments.build_dir, TEST_PROGRAM)):
        return 1
    program = built[0]

    service = FixtureService()
    try:
        results = [(mode, *run_mode(service, program, mode, arguments)) for mode in MODES]
    finally:
        service.close()
    host = host_work_us(arguments.build_dir)

    print(f"\nBridge round trips: {arguments.calls} refused calls ({REFUSED_COMMAND}) per "
          f"transport, in batches of {arguments.batch} alternating with batches of two bare "
          "fetches of the \"ipc\" scheme in the same run: a GET (answered 405 at once) and a "
          "POST shaped like a call without the key (refused at once)")
    columns = (9, 11, 8, 9, 9, 12)
    print(row("  transport", ("calls/s", "median µs", "× GET", "× POST", "host µs", "host share"),
              30, columns))
    for mode, bridge, bare, shaped in results:
        work = host.get(mode.host_benchmark) if host else None
        print(row(f"  {mode.name}",
                  (f"{bridge.calls_per_second:.0f}", f"{bridge.median_us:.1f}",
                   ratio(bridge.median_us, bare.median_us),
                   ratio(bridge.median_us, shaped.median_us),
                   "-" if work is None else f"{work:.2f}",
                   "-" if work is None else f"{work / bridge.median_us * 100.0:.2f}%"),
                  30, columns))
        for name, floor in (("bare GET", bare), ("call-shaped POST", shaped)):
            print(row(f"    {name}, same run",
                      (f"{floor.calls_per_second:.0f}", f"{floor.median_us:.1f}",
                       ratio(floor.median_us, bare.median_us),
                       ratio(floor.median_us, shaped.median_us), "", ""),
                      30, columns))
    if host is None:
        print(f"\n{arguments.build_dir / 'bench' / 'bridge_bench'} is missing: "
              "the host's share was not measured.")
    else:
        print("\nHost µs: bench/bridge_bench (scheme_call, posted_call), the host's own work "
              "for the same refused call.")
    print("Targets: the round trip within 1.1× the bare GET; the host's share below 5%.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
