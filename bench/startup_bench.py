#!/usr/bin/env python3
"""Start-up time and memory of the program against a bare WebKitGTK window.

Both load the same page from a local fixture service (through http_proxy, as
the end-to-end tests do) under their own Xvfb display. Runs alternate between
the programs, so that the machine's drifting speed hits both alike. For each
run it measures
  - start-up: from just before exec to the arrival of the page's load beacon
    (the page posts to the fixture service from its load event);
  - memory: the summed PSS of the process and all its descendants (UI, web,
    network processes), sampled a moment after the load.
It prints the medians and the ratios to the bare window, once with
accelerated compositing (the engine's default) and once without
(WEBKIT_DISABLE_COMPOSITING_MODE=1). The bare window runs twice per round:
as it is (the baseline of the ratios) and with the engine's web-process
sandbox on, which the program always has, so that the sandbox's cost shows
apart from the program's own. Chromium's --app window joins as a further
peer when `chromium` is installed.

usage: python3 bench/startup_bench.py BUILD_DIR [--runs N]
"""

import argparse
import shutil
import statistics
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "tests" / "e2e"))

from harness import FixtureService, Home, Session, html_page  # noqa: E402

HOME_URL = "http://palvenor.test/"
SETTLE_SECONDS = 1.5
LOAD_TIMEOUT = 60.0

PAGE = html_page(
    "<h1>Start-up benchmark</h1>"
    "<p>A plain page of the service: some text and a load beacon.</p>"
    "<script>addEventListener('load', () => report('loaded'));</script>",
    title="Benchmark page")

MODES = [
    ("accelerated compositing (default)", {}),
    ("compositing off (WEBKIT_DISABLE_COMPOSITING_MODE=1)",
     {"WEBKIT_DISABLE_COMPOSITING_MODE": "1"}),
]


class Peer:
    """One program under measurement, with its own home kept across its runs."""

    def __init__(self, name, command):
        self.name = name
        self.command = command
        self.home = Home()
        self.startups = []
        self.pss = []

    def close(self):
        self.home.close()


def measure_once(service, peer, environment):
    session = Session(service, home=peer.home)
    try:
        loads_before = len(service.reports("loaded"))
        app = session.start(peer.command, environment)
        report = service.wait_for(
            lambda: (service.reports("loaded")[loads_before:] or [None])[0],
            LOAD_TIMEOUT, f"{peer.name} did not report its load")
        startup = report.time - app.started
        time.sleep(SETTLE_SECONDS)
        if not app.running():
            raise RuntimeError(f"{peer.name} ended early:\n{app.stderr()}")
        pss = app.pss_kib()
        return startup, pss
    finally:
        session.close(keep_home=True)


def chromium_peer():
    chromium = shutil.which("chromium") or shutil.which("chromium-browser")
    if not chromium:
        return None
    profile = tempfile.mkdtemp(prefix="palvenor-bench-chromium-")
    return Peer("chromium --app", [chromium, f"--app={HOME_URL}", f"--user-data-dir={profile}",
                                   "--no-first-run", "--no-default-browser-check",
                                   "--disable-gpu"])


def median_ms(values):
    return statistics.median(values) * 1000.0


def print_mode(title, peers):
    bare, sandboxed = peers[1], peers[2]
    print(f"\n{title}: medians of {len(bare.startups)} runs each; ratios to the bare web "
          "view, then to the bare web view with the sandbox")
    print(f"  {'program':<18}{'start-up ms':>12}{'PSS MiB':>9}"
          f"{'start-up ×':>12}{'memory ×':>10}{'start-up ×':>12}{'memory ×':>10}")
    for peer in peers:
        startup, pss = median_ms(peer.startups), statistics.median(peer.pss)
        ratios = [startup / median_ms(baseline.startups) if index == 0 else
                  pss / statistics.median(baseline.pss)
                  for baseline in (bare, sandboxed) for index in (0, 1)]
        print(f"  {peer.name:<18}{startup:>12.0f}{pss / 1024.0:>9.1f}"
              + "".join(f"{ratio:>{12 if i % 2 == 0 else 10}.3f}" for i, ratio in enumerate(ratios)))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build_dir", type=Path)
    parser.add_argument("--runs", type=int, default=10)
    arguments = parser.parse_args()

    program = arguments.build_dir / "src" / "palvenor-e2e"
    bare = arguments.build_dir / "bench" / "bare_webview"
    for path in (program, bare):
        if not path.exists():
            print(f"missing {path}: build it first", file=sys.stderr)
            return 1

    service = FixtureService({"palvenor.test/": PAGE})
    try:
        for title, environment in MODES:
            peers = [Peer("palvenor", [program]), Peer("bare web view", [bare, HOME_URL]),
                     Peer("bare + sandbox", [bare, "--sandbox", HOME_URL])]
            extra = chromium_peer()
            if extra:
                peers.append(extra)
            try:
                # One unmeasured run each fills the homes' data and the file cache.
                for peer in peers:
                    measure_once(service, peer, environment)
                for _ in range(arguments.runs):
                    for peer in peers:
                        startup, pss = measure_once(service, peer, environment)
                        peer.startups.append(startup)
                        peer.pss.append(pss)
                print_mode(title, peers)
            finally:
                for peer in peers:
                    peer.close()
        if not shutil.which("chromium") and not shutil.which("chromium-browser"):
            print("\nchromium is not installed: its --app window was not measured.")
    finally:
        service.close()
    print("\nTarget: the program within 1.03× of the bare web view in start-up and memory.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
