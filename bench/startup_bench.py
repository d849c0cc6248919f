#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Start-up of the program on a realistic page, against its peers.

Every program loads the page of ../shared/bench-site/ (beside the repository)
from the local fixture service, which plays the service's host through
http_proxy as in the end-to-end tests, each run under an Xvfb display of its
own. The peers are the program as built, the program with compositing forced
on and off, the program that composites only while the page moves (it starts
painting without), a bare WebKitGTK window with and without the engine's
web-process sandbox in both compositing modes, and Chromium's --app window.
Beside them,
the shipped program as a user starts it (its home page at a loopback address,
no proxy: bench/palvenor-loopback) runs with the bare sandboxed window and
Chromium loading that same address directly; each of these is compared with
the others of its kind. Runs are
interleaved: each round makes two cold runs (a fresh home) and then two warm
runs (the home of the last cold run) of every peer in turn, so that the
machine's drifting speed hits all of them alike. Each run measures

  - request: from just before exec to the arrival of the page's request;
  - page loaded: from just before exec to the arrival of the page's load
    beacon, and the page's own load time (its performance.now() at the load
    event, which the beacon carries); warm, also the page's load of the runs
    whose page showed before it loaded and of those that loaded first, apart,
    since which comes first flips from run to run for every peer;
  - page on screen: from just before exec until the page's top bar colour,
    #101828, shows on the screen (polled through XGetImage every few ms);
  - memory: the summed PSS of the process tree, 2 s after the page is on screen;
  - CPU: the processor time of the process tree over the first 10 s, and the
    cores it keeps busy on average from the memory sample to the 10th second,
    when the page is idle.

It prints one table of medians, and each row's ratios to Chromium and to the
bare sandboxed window in the same compositing mode.

usage: python3 bench/startup_bench.py BUILD_DIR [--rounds N] [--only WORD...]
                                     [--compare EARLIER_BUILD_DIR [--compare-mode on|off]]
"""

import argparse
import hashlib
import os
import shutil
import statistics
import sys
import time
import urllib.parse
from dataclasses import dataclass, field
from pathlib import Path

REPO = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(REPO / "tests" / "e2e"))

from built_programs import (BARE_WEBVIEW, LOOPBACK_PROGRAM, SWITCHING_PROGRAM,  # noqa: E402
                            TEST_PROGRAM, built_programs, loopback_home_url)
from table import ratio, row  # noqa: E402
from harness import FixtureService, Home, Response, Session  # noqa: E402
from harness.screen_column import ScreenColumn  # noqa: E402

# CI and the developers' machines keep the shared folder beside the clone, or
# beside the folder of its work trees.
SITE = next((folder / "shared" / "bench-site" for folder in REPO.parents
             if (folder / "shared" / "bench-site").is_dir()), REPO.parent / "shared" / "bench-site")
HOST = "palvenor.test"
HOME_URL = f"http://{HOST}/"
TOP_BAR = (0x10, 0x18, 0x28)
LOAD_TIMEOUT = 60.0
CPU_WINDOW = 10.0
PSS_DELAY = 2.0

COMPOSITING_ON = {"WEBKIT_DISABLE_COMPOSITING_MODE": "0"}
COMPOSITING_OFF = {"WEBKIT_DISABLE_COMPOSITING_MODE": "1"}
# Compositing with the layers' contents painted by the processor (Skia's CPU
# rasterisation) rather than through GL: the middle way for a machine
# without a GPU.
COMPOSITING_CPU = {**COMPOSITING_ON, "WEBKIT_SKIA_ENABLE_CPU_RENDERING": "1"}
# A user's start reaches the service without the fixture's proxy.
NO_PROXY = {"http_proxy": None, "HTTP_PROXY": None, "no_proxy": None}

CONTENT_TYPES = {".html": "text/html; charset=utf-8", ".css": "text/css; charset=utf-8",
                 ".js": "text/javascript; charset=utf-8", ".png": "image/png",
                 ".ico": "image/x-icon"}


# -- the page -----------------------------------------------------------------

def site_routes(site, hosts):
    """The bench site as a live service serves it on each of `hosts`: the HTML
    revalidated on every load through its ETag, the rest cacheable."""
    routes = {}
    for host in hosts:
        routes.update(host_routes(site, host))
    return routes


def host_routes(site, host):
    routes = {}
    for path in sorted(site.rglob("*")):
        if not path.is_file() or path.name == "README.md":
            continue
        relative = "/" + path.relative_to(site).as_posix()
        body = path.read_bytes()
        content_type = CONTENT_TYPES.get(path.suffix, "application/octet-stream")
        if path.suffix == ".html":
            routes[f"{host}{relative}"] = revalidated(body, content_type)
        else:
            routes[f"{host}{relative}"] = Response(
                body, content_type=content_type,
                headers=[("Cache-Control", "public, max-age=86400")])
    routes[f"{host}/"] = routes[f"{host}/index.html"]
    routes[f"{host}/beacon"] = Response(status=204, content_type="text/plain",
                                        headers=[("Cache-Control", "no-store")])
    return routes


def revalidated(body, content_type):
    etag = '"' + hashlib.sha256(body).hexdigest()[:16] + '"'
    headers = [("Cache-Control", "no-cache"), ("ETag", etag)]

    def answer(request):
        if request.headers.get("If-None-Match") == etag:
            return Response(status=304, content_type=content_type, headers=headers)
        return Response(body, content_type=content_type, headers=headers)

    return answer


# -- the screen probe ---------------------------------------------------------

class ScreenProbe:
    """Looks for the top bar's colour in a few columns of the screen, which any
    window of the programs, centred or at the origin, crosses."""

    def __init__(self, display_name, columns=(400, 800, 1200), height=1200):
        self._columns = [ScreenColumn(display_name, x, 0, height) for x in columns]

    def shows_top_bar(self, tolerance=2):
        for column in self._columns:
            try:
                pixels = column.read()
            except RuntimeError:
                continue
            matching = sum(1 for pixel in pixels
                           if all(abs(a - b) <= tolerance for a, b in zip(pixel, TOP_BAR)))
            # The bar is tens of pixels tall; a stray pixel is not the page.
            if matching >= 16:
                return True
        return False

    def close(self):
        for column in self._columns:
            column.close()


# -- the processes ------------------------------------------------------------

CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(app):
    """Processor time of the program and its living descendants, with that of
    the children they have already reaped."""
    total = 0
    for pid in [app.pid, *(pid for pid, _ in app.descendants())]:
        try:
            fields = Path(f"/proc/{pid}/stat").read_text().rpartition(")")[2].split()
        except OSError:
            continue
        # utime, stime, cutime, cstime: fields 14 to 17 of stat, 12 to 15 after the name.
        total += sum(int(value) for value in fields[11:15])
    return total / CLOCK_TICKS


# -- the peers ----------------------------------------------------------------

@dataclass
class Run:
    first_request: float
    loaded: float
    page_load: float
    on_screen: float
    pss_kib: int
    cpu: float
    idle_cores: float


@dataclass
class Peer:
    name: str
    command: list
    environment: dict = field(default_factory=dict)
    # The compositing mode whose bare sandboxed window it is compared with.
    mode: str = "off"
    # The host whose page it loads: the fixture's, through its proxy, or the
    # loopback address, directly.
    host: str = HOST
    home: Home | None = None
    cold: list = field(default_factory=list)
    warm: list = field(default_factory=list)

    def fresh_home(self):
        if self.home:
            self.home.close()
        self.home = Home()

    def close(self):
        if self.home:
            self.home.close()


def chromium_command(url=HOME_URL):
    chromium = shutil.which("chromium") or shutil.which("chromium-browser")
    if not chromium:
        return None, ""
    command = [chromium, f"--app={url}", "--no-first-run", "--no-default-browser-check",
               "--password-store=basic"]
    note = ""
    if os.geteuid() == 0:
        # Chromium refuses to run as root with its sandbox.
        command.append("--no-sandbox")
        note = "chromium runs with --no-sandbox: this benchmark runs as root."
    return command, note


def machine_mode():
    """The compositing mode that the program picks on this machine when the user
    sets nothing: off without a DRM render node."""
    render_nodes = list(Path("/dev/dri").glob("renderD*")) if Path("/dev/dri").exists() else []
    return "on" if render_nodes else "off"


def program_peers(program, label, as_built_mode):
    return [
        Peer(f"{label} (as built)", [program], mode=as_built_mode),
        Peer(f"{label}, compositing on", [program], COMPOSITING_ON, "on"),
        Peer(f"{label}, compositing on, CPU painting", [program], COMPOSITING_CPU, "on"),
        Peer(f"{label}, compositing off", [program], COMPOSITING_OFF, "off"),
    ]


def direct_peers(build_dir):
    """The shipped program as a user starts it, its home page at a loopback
    address, beside the bare sandboxed window and Chromium loading that address,
    all without the proxy."""
    url = loopback_home_url(build_dir)
    host = urllib.parse.urlsplit(url).hostname
    mode = machine_mode()
    bare_mode = COMPOSITING_ON if mode == "on" else COMPOSITING_OFF
    peers = [
        Peer("direct: palvenor (shipped)", [build_dir / LOOPBACK_PROGRAM], NO_PROXY, mode, host),
        Peer(f"direct: bare + sandbox, compositing {mode}", [build_dir / BARE_WEBVIEW,
             "--sandbox", url], {**NO_PROXY, **bare_mode}, mode, host),
    ]
    chromium, _ = chromium_command(url)
    if chromium:
        peers.append(Peer("direct: chromium --app", chromium, NO_PROXY, mode, host))
    return peers


def make_peers(arguments):
    bare = arguments.build_dir / BARE_WEBVIEW
    peers = program_peers(arguments.build_dir / TEST_PROGRAM, "palvenor", machine_mode())
    # Compositing only while the page moves: it starts painting without.
    peers.insert(1, Peer("palvenor, switching", [arguments.build_dir / SWITCHING_PROGRAM],
                         mode="off"))
    if arguments.compare:
        peers += program_peers(arguments.compare / TEST_PROGRAM, "earlier",
                               arguments.compare_mode)
    peers += [
        Peer("bare + sandbox, compositing on", [bare, "--sandbox", HOME_URL], COMPOSITING_ON,
             "on"),
        Peer("bare + sandbox, compositing off", [bare, "--sandbox", HOME_URL], COMPOSITING_OFF,
             "off"),
        Peer("bare, compositing on", [bare, HOME_URL], COMPOSITING_ON, "on"),
        Peer("bare, compositing off", [bare, HOME_URL], COMPOSITING_OFF, "off"),
    ]
    chromium, note = chromium_command()
    if chromium:
        peers.append(Peer("chromium --app", chromium))
    peers += direct_peers(arguments.build_dir)
    if arguments.only:
        peers = [peer for peer in peers if any(word in peer.name for word in arguments.only)]
    return peers, note, chromium is not None


def measure_once(service, peer):
    session = Session(service, home=peer.home)
    probe = ScreenProbe(session.display)
    try:
        requests_before = len(service.requests())
        command = list(peer.command)
        if "chromium" in peer.name:
            command.append(f"--user-data-dir={peer.home.path / 'chromium'}")
        app = session.start(command, peer.environment)
        on_screen = beacon = None
        deadline = app.started + LOAD_TIMEOUT
        while on_screen is None or beacon is None:
            if time.monotonic() > deadline or not app.running():
                raise RuntimeError(f"{peer.name}: no page (loaded {beacon is not None}, on "
                                   f"screen {on_screen is not None}):\n{app.stderr()[-2000:]}")
            if on_screen is None and probe.shows_top_bar():
                on_screen = time.monotonic() - app.started
            if beacon is None:
                beacon = next((request for request in service.requests()[requests_before:]
                               if request.path == "/beacon"), None)
            time.sleep(0.005)
        query = urllib.parse.parse_qs(beacon.query)
        pss_at = app.started + on_screen + PSS_DELAY
        time.sleep(max(0.0, pss_at - time.monotonic()))
        pss = app.pss_kib()
        cpu_at_pss, pss_taken = cpu_seconds(app), time.monotonic()
        time.sleep(max(0.0, app.started + CPU_WINDOW - time.monotonic()))
        cpu = cpu_seconds(app)
        idle_cores = (cpu - cpu_at_pss) / max(0.5, time.monotonic() - pss_taken)
        if not app.running():
            raise RuntimeError(f"{peer.name} ended early:\n{app.stderr()[-2000:]}")
        page = next(request for request in service.requests()[requests_before:]
                    if request.host == peer.host and request.path == "/")
        return Run(first_request=page.time - app.started, loaded=beacon.time - app.started, page_load=float(query["t"][0]) / 1000.0,
                   on_screen=on_screen, pss_kib=pss, cpu=cpu, idle_cores=idle_cores)
    finally:
        probe.close()
        session.close(keep_home=True)


# -- the table ----------------------------------------------------------------

COLUMNS = [
    # title, which runs, value, unit scale
    ("request cold ms", "cold", lambda run: run.first_request, 1000.0),
    ("request warm ms", "warm", lambda run: run.first_request, 1000.0),
    ("loaded cold ms", "cold", lambda run: run.loaded, 1000.0),
    ("loaded warm ms", "warm", lambda run: run.loaded, 1000.0),
    ("on screen cold ms", "cold", lambda run: run.on_screen, 1000.0),
    ("on screen warm ms", "warm", lambda run: run.on_screen, 1000.0),
    ("page's load cold ms", "cold", lambda run: run.page_load, 1000.0),
    ("page's load warm ms", "warm", lambda run: run.page_load, 1000.0),
    # Warm, the engine either paints before the page's load event or after it,
    # and which one flips from run to run for every peer: the page's load of
    # each kind of run on its own, "-" when no run was of that kind.
    ("page's load warm, shown first ms", "warm shown first", lambda run: run.page_load, 1000.0),
    ("page's load warm, loaded first ms", "warm loaded first", lambda run: run.page_load,
     1000.0),
    ("PSS MiB", "all", lambda run: run.pss_kib, 1 / 1024.0),
    ("CPU s / 10 s", "all", lambda run: run.cpu, 1.0),
    ("idle cores", "all", lambda run: run.idle_cores, 1.0),
]


def shown_before_loaded(run):
    return run.on_screen < run.loaded


def median(peer, runs, value):
    """The median of `value` over the peer's `runs`; None when there are none."""
    chosen = {
        "cold": peer.cold, "warm": peer.warm, "all": peer.cold + peer.warm,
        "warm shown first": [run for run in peer.warm if shown_before_loaded(run)],
        "warm loaded first": [run for run in peer.warm if not shown_before_loaded(run)],
    }[runs]
    return statistics.median(value(run) for run in chosen) if chosen else None


def cell(value, scale):
    return "-" if value is None else f"{value * scale:.1f}"


def print_table(peers):
    width = max(len(peer.name) for peer in peers) + 2
    columns = [max(len(title), 11) + 2 for title, *_ in COLUMNS]
    heading = f"{'program':<{width}}" + "".join(
        f"{title:>{column}}" for (title, *_), column in zip(COLUMNS, columns))
    print(f"\nMedians of {len(peers[0].cold)} cold and {len(peers[0].warm)} warm runs each, "
          "interleaved; the machine's speed drifts, so compare within this table only.")
    print(heading)
    for peer in peers:
        print(f"{peer.name:<{width}}" + "".join(
            f"{cell(median(peer, runs, value), scale):>{column}}"
            for (_, runs, value, scale), column in zip(COLUMNS, columns)))

    def baselines(peer):
        """Chromium and the bare sandboxed window in the peer's mode, loading as it does."""
        section = [other for other in peers if other.host == peer.host]
        chromium = next((other for other in section if "chromium" in other.name), None)
        bare = next((other for other in section
                     if "bare + sandbox" in other.name and other.mode == peer.mode), None)
        shipped = next((other for other in section if "(as built)" in other.name
                        or "(shipped)" in other.name), None)
        return chromium, bare, shipped

    print("\nRatios: × Chromium --app / × the bare sandboxed window in the same compositing "
          "mode / × the program as built, loading as it does (lower is better)")
    print(heading)
    for peer in peers:
        cells = ["/".join(ratio(median(peer, runs, value),
                                median(baseline, runs, value) if baseline else None)
                          for baseline in baselines(peer))
                 for _, runs, value, _ in COLUMNS]
        print(row(peer.name, cells, width, columns))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build_dir", type=Path)
    parser.add_argument("--rounds", type=int, default=2)
    parser.add_argument("--only", nargs="*", default=[],
                        help="measure only the peers whose name contains one of these words")
    parser.add_argument("--compare", type=Path,
                        help="another build directory whose program joins the run as 'earlier'")
    parser.add_argument("--compare-mode", choices=("on", "off"), default=machine_mode(),
                        help="the compositing mode of the earlier program as built")
    arguments = parser.parse_args()

    if not built_programs(arguments.build_dir, TEST_PROGRAM, SWITCHING_PROGRAM, BARE_WEBVIEW,
                          LOOPBACK_PROGRAM):
        return 1
    if not SITE.is_dir():
        print(f"missing {SITE}: the benchmark's page lies beside the repository",
              file=sys.stderr)
        return 1

    peers, chromium_note, have_chromium = make_peers(arguments)
    site_kib = sum(path.stat().st_size for path in SITE.rglob("*") if path.is_file()) // 1024
    print(f"Start-up on {SITE.name} ({site_kib} KB), {arguments.rounds} rounds × (2 cold + 2 warm) "
          f"runs per program; the program's compositing on this machine: {machine_mode()}.")
    if chromium_note:
        print(chromium_note)
    if not have_chromium:
        print("chromium is not installed: its --app window is not measured.")

    loopback = urllib.parse.urlsplit(loopback_home_url(arguments.build_dir))
    try:
        service = FixtureService(site_routes(SITE, (HOST, loopback.hostname)),
                                 port=loopback.port)
    except OSError as error:
        print(f"cannot serve {loopback.geturl()}: {error}", file=sys.stderr)
        return 1
    try:
        for round_number in range(arguments.rounds):
            # Each round starts with another program, so none always runs first.
            order = peers[round_number % len(peers):] + peers[:round_number % len(peers)]
            for kind in ("cold", "cold", "warm", "warm"):
                for peer in order:
                    if kind == "cold":
                        peer.fresh_home()
                    getattr(peer, kind).append(measure_once(service, peer))
        print_table(peers)
    finally:
        for peer in peers:
            peer.close()
        service.close()
    print("\nTargets: page on screen and loaded ≤ 1.0× Chromium and ≤ 1.05× the bare sandboxed "
          "window; PSS ≤ 1.03× the bare sandboxed window; without a GPU, the program as built "
          "idles at ≤ 0.1 core.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
