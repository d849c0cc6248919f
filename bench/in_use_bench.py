#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""How the program scrolls and answers typing, against its peers.

Every program loads a page from the local fixture service through http_proxy,
as the end-to-end tests do, each start under an Xvfb display of its own. The
pages (bench/site/):

  - feed: cards with images and text, several screens high, a sticky header
    and a fixed composer (its images are those of ../shared/bench-site/);
  - editor: the Monaco editor as npm ships it, on a long Python file;
  - docs: Swagger UI as npm ships it, on a long API description made here.

The two applications are installed with npm into BUILD_DIR/bench-apps/ on
the first run (pinned versions; npm must reach its registry then). The peers
are the program as built, the program that composites only while the page
moves, the program with compositing forced on (also with the layers painted
by the processor instead of through GL) and off, the bare sandboxed WebKitGTK
window in both compositing modes and Chromium's --app window. Rounds are
interleaved: each round starts every peer once, in an order that turns from
round to round. In each start the page measures (bench/site/measure.js), and
reports to the service:

  - wheel: real wheel events through the X server (xdotool, button 5, at a
    fixed rate) until the whole page has gone by; the page's frame intervals
    (requestAnimationFrame) from the first wheel event until it stops;
  - smooth: a scroll that the page drives itself, a fixed step per frame from
    the top to the end of the page; its frame intervals;
  - typing (feed and editor): key presses into the page through the X server;
    for each, the time from the event's timeStamp to the next frame after it.

For both scrolls it gives frames per second, the 95th percentile frame time,
the count of frames over 50 ms, and the processor time of all the program's
processes over the scroll, in cores. It prints one table of medians over the
rounds for each page, and each row's ratios to Chromium, to the bare
sandboxed window in the same compositing mode and to the program as built.
The bare window carries a menu bar of one item above its view, as the program
does, so that both views get the same size: without compositing the engine's
page-driven scroll runs about three times slower at the program's view height
than 27 px higher. The table gives each peer's view size, as its page saw it.

With --session MINUTES, the program as built, the switching one and Chromium
then each run a session of that length in the editor, one after the other:
cycles of reading (nothing happens), wheel scrolling down and up, and typing;
it prints the processor time of each over the session. The bridge's round
trips and its flood are bridge_roundtrip_bench.py's and bridge_flood_bench.py's.

usage: python3 bench/in_use_bench.py BUILD_DIR [--rounds N] [--keys N] [--only WORD...]
                                    [--pages [PAGE...]] [--session MINUTES]
"""

import argparse
import json
import statistics
import subprocess
import sys
import time
from dataclasses import dataclass, field
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "tests" / "e2e"))

from built_programs import (BARE_WEBVIEW, SWITCHING_PROGRAM, TEST_PROGRAM,  # noqa: E402
                            built_programs)
from table import ratio, row  # noqa: E402
from harness import FixtureService, Response, Session  # noqa: E402
from harness.x11 import X11  # noqa: E402
from startup_bench import (COMPOSITING_CPU, COMPOSITING_OFF, COMPOSITING_ON,  # noqa: E402
                           CONTENT_TYPES, HOST,
                           SITE, chromium_command, cpu_seconds, machine_mode)

PAGES_FOLDER = Path(__file__).resolve().parent / "site"
PAGES = ("feed", "editor", "docs")
# The applications as npm ships them, at the versions measured.
APPLICATIONS = {"monaco-editor": "0.52.2", "swagger-ui-dist": "5.36.0"}
# Where each application's files are served from.
APPLICATION_FILES = {"/editor/vs/": Path("monaco-editor") / "min" / "vs",
                     "/docs/": Path("swagger-ui-dist")}
TYPES = {**CONTENT_TYPES, ".ttf": "font/ttf", ".json": "application/json"}
DOCS_TAGS = 24
DOCS_OPERATIONS_PER_TAG = 5
# Wheel clicks at a fixed rate, more than the feed needs to go by.
WHEEL_CLICKS = 200
# How long the page shows before the wheel turns, as a reader looks at it first.
READING_BEFORE_WHEEL = 3.0
WHEEL_DELAY_MS = 20
TYPING_DELAY_MS = 30
REPORT_TIMEOUT = 60.0
SLOW_FRAME_MS = 50.0


def page_url(page):
    return f"http://{HOST}/{page}/"


def install_applications(build_dir):
    """The applications' folder under `build_dir`, installed with npm if missing."""
    folder = build_dir / "bench-apps"
    modules = folder / "node_modules"
    if all((modules / name / "package.json").is_file() and json.loads(
            (modules / name / "package.json").read_text())["version"] == version
           for name, version in APPLICATIONS.items()):
        return modules
    folder.mkdir(parents=True, exist_ok=True)
    print(f"Installing {', '.join(APPLICATIONS)} with npm into {folder}", file=sys.stderr)
    subprocess.run(["npm", "install", "--no-audit", "--no-fund", "--no-save", "--prefix",
                    str(folder), *(f"{name}@{version}" for name, version in APPLICATIONS.items())],
                   check=True, stdout=subprocess.DEVNULL)
    return modules


def api_description():
    """A long API description for Swagger UI: tags of operations on resources."""
    paths = {}
    for tag in range(DOCS_TAGS):
        resource = f"/resources{tag}"
        for operation in range(DOCS_OPERATIONS_PER_TAG):
            method = ("get", "post", "put", "patch", "delete")[operation % 5]
            path = resource if operation < 2 else f"{resource}/{{id}}/part{operation}"
            paths.setdefault(path, {})[method] = {
                "tags": [f"resources {tag}"],
                "summary": f"{method.upper()} part {operation} of resource group {tag}",
                "parameters": [{"name": "limit", "in": "query", "schema": {"type": "integer"},
                                "description": "How many items at most"}],
                "responses": {"200": {"description": "The items", "content": {
                    "application/json": {"schema": {"type": "array", "items": {
                        "type": "object", "properties": {
                            "id": {"type": "string"}, "name": {"type": "string"}}}}}}}}}
    return json.dumps({"openapi": "3.0.3",
                       "info": {"title": "Resources", "version": "1.0.0"},
                       "paths": paths})


def cached(body, content_type):
    return Response(body, content_type=content_type,
                    headers=[("Cache-Control", "public, max-age=86400")])


def page_routes(modules):
    routes = {}
    # The pages after the applications: theirs win where both have a file (index.html).
    folders = [(modules / folder, prefix) for prefix, folder in APPLICATION_FILES.items()]
    folders += [(PAGES_FOLDER / page, f"/{page}/") for page in PAGES]
    folders.append((SITE / "img", "/img/"))
    for folder, prefix in folders:
        for path in sorted(folder.rglob("*")):
            if path.is_file() and path.suffix != ".map":
                content_type = TYPES.get(path.suffix, "application/octet-stream")
                relative = path.relative_to(folder).as_posix()
                routes[f"{HOST}{prefix}{relative}"] = cached(path.read_bytes(), content_type)
    for page in PAGES:
        routes[f"{HOST}/{page}/"] = routes[f"{HOST}/{page}/index.html"]
    routes[f"{HOST}/measure.js"] = cached((PAGES_FOLDER / "measure.js").read_bytes(),
                                          CONTENT_TYPES[".js"])
    routes[f"{HOST}/docs/api.json"] = cached(api_description(), "application/json")
    return routes


@dataclass
class Start:
    view: str  # the view's size, as the page saw it
    wheel: list
    wheel_cores: float
    smooth: list
    smooth_cores: float
    typing: list  # empty where the page takes no typing


@dataclass
class Peer:
    name: str
    command: list
    environment: dict = field(default_factory=dict)
    mode: str = "off"
    # The starts on each page.
    starts: dict = field(default_factory=dict)


def make_peers(build_dir, only):
    program, bare = build_dir / TEST_PROGRAM, build_dir / BARE_WEBVIEW
    url = "{url}"
    peers = [
        Peer("palvenor (as built)", [program], mode=machine_mode()),
        Peer("palvenor, switching", [build_dir / SWITCHING_PROGRAM], mode="switching"),
        # Without the engine's overlay scrollbar, whose fade after each scroll
        # keeps a composited view busy.
        Peer("palvenor, switching, no overlay scrollbar", [build_dir / SWITCHING_PROGRAM],
             {"GTK_OVERLAY_SCROLLING": "0"}, "switching"),
        Peer("palvenor, compositing on", [program], COMPOSITING_ON, "on"),
        Peer("palvenor, compositing on, CPU painting", [program], COMPOSITING_CPU, "on"),
        Peer("palvenor, compositing off", [program], COMPOSITING_OFF, "off"),
        Peer("bare + sandbox, compositing on", [bare, "--sandbox", "--menu-bar", url],
             COMPOSITING_ON, "on"),
        Peer("bare + sandbox, compositing off", [bare, "--sandbox", "--menu-bar", url],
             COMPOSITING_OFF, "off"),
    ]
    chromium, note = chromium_command(url)
    if chromium:
        peers.append(Peer("chromium --app", chromium))
    if only:
        peers = [peer for peer in peers if any(word in peer.name for word in only)]
    return peers, note


def percentile(values, share):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(share * len(ordered)))]


class Started:
    """One start of `peer` on `url`, its window focused and the pointer at its
    centre, until closed."""

    def __init__(self, service, peer, url):
        self.service, self.peer = service, peer
        self.session = Session(service)
        try:
            command = [str(part).format(url=url) for part in peer.command]
            if "chromium" in peer.name:
                command.append(f"--user-data-dir={self.session.home.path / 'chromium'}")
            # The program opens its compiled-in home page: the page, there.
            service.routes[f"{HOST}/"] = Response(status=302, content_type="text/plain",
                                                  headers=[("Location", url)])
            self.reports_before = len(service.reports())
            self.app = self.session.start(command, dict(peer.environment))
            self.x11 = X11(self.session.display)
            self.ready = self.report("ready")
            self.window = self.x11.wait_for_window(pid=self.app.pid)
            geometry = self.x11.geometry(self.window)
            self.x11.focus(self.window)
            # --sync waits for the pointer to move: it may be there already.
            self.x11._run("xdotool", "mousemove", "0", "0")
            self.x11._run("xdotool", "mousemove", "--sync",
                          str(geometry.x + geometry.width // 2),
                          str(geometry.y + geometry.height // 2))
        except BaseException:
            self.session.close()
            raise

    def report(self, name):
        def probe():
            return next((r for r in self.service.reports()[self.reports_before:]
                         if r.name == name), None)
        return self.service.wait_for(probe, REPORT_TIMEOUT,
                                     f"{self.peer.name}: no {name!r}").value

    def wheel(self, clicks, button=5):
        self.x11._run("xdotool", "click", "--repeat", str(clicks), "--delay",
                      str(WHEEL_DELAY_MS), str(button), timeout=60)

    def type(self, text):
        self.x11.focus(self.window)
        self.x11._run("xdotool", "type", "--delay", str(TYPING_DELAY_MS), text, timeout=120)

    def close(self):
        if not self.app.running():
            raise RuntimeError(f"{self.peer.name} ended early:\n{self.app.stderr()[-2000:]}")
        self.session.close()


def measure_once(service, peer, page, keys):
    """One start of `peer` on `page`: the measurements of its page."""
    started = Started(service, peer, f"{page_url(page)}?keys={keys}")
    try:
        app = started.app
        time.sleep(READING_BEFORE_WHEEL)
        cpu_before, wheel_started = cpu_seconds(app), time.monotonic()
        started.wheel(WHEEL_CLICKS)
        wheel = started.report("wheel")
        if wheel["scrolled"] < wheel["end"] - 2:
            print(f"{peer.name}: the wheel stopped {wheel['end'] - wheel['scrolled']:.0f} px "
                  f"before the end of the {page}", file=sys.stderr)
        cpu_after, ended = cpu_seconds(app), time.monotonic()
        smooth = started.report("smooth")
        cpu_smooth, smooth_ended = cpu_seconds(app), time.monotonic()
        typing = []
        if started.report("typing-ready"):
            started.type(typed_text(keys))
            typing = started.report("typing")["delays"]
        return Start(view="×".join(str(side) for side in started.ready["view"]),
                     wheel=wheel["intervals"],
                     wheel_cores=(cpu_after - cpu_before) / (ended - wheel_started),
                     smooth=smooth["intervals"],
                     smooth_cores=(cpu_smooth - cpu_after) / (smooth_ended - ended),
                     typing=typing)
    finally:
        started.close()


# One cycle of the long session: reading, scrolling down, reading, typing a
# line, scrolling back up.
SESSION_CYCLE = (("read", 10.0), ("wheel", 40), ("read", 8.0), ("type", 60), ("wheel up", 20))


def run_session(service, peer, minutes):
    """The processor time of `peer` over a session of `minutes` in the editor."""
    started = Started(service, peer, f"{page_url('editor')}?session")
    try:
        app = started.app
        cpu_before, began = cpu_seconds(app), time.monotonic()
        while time.monotonic() - began < minutes * 60:
            for action, amount in SESSION_CYCLE:
                if action == "read":
                    time.sleep(amount)
                elif action == "type":
                    started.type(typed_text(amount).rstrip() + "\n")
                else:
                    started.wheel(amount, 4 if action == "wheel up" else 5)
        cpu, elapsed = cpu_seconds(app) - cpu_before, time.monotonic() - began
        return cpu, elapsed
    finally:
        started.close()


def typed_text(keys):
    text = "the quick brown fox jumps over the lazy dog "
    return (text * (keys // len(text) + 1))[:keys]


def scroll_figures(intervals, cores):
    return {"fps": 1000.0 * len(intervals) / sum(intervals),
            "p95 ms": percentile(intervals, 0.95),
            "> 50 ms": float(sum(1 for value in intervals if value > SLOW_FRAME_MS)),
            "cores": cores}


def figures(start):
    out = {}
    for name, intervals, cores in (("wheel", start.wheel, start.wheel_cores),
                                   ("smooth", start.smooth, start.smooth_cores)):
        for key, value in scroll_figures(intervals, cores).items():
            out[f"{name} {key}"] = value
    out["typing median ms"] = statistics.median(start.typing) if start.typing else None
    out["typing p95 ms"] = percentile(start.typing, 0.95) if start.typing else None
    return out


# Higher is better only for frames per second; the ratios are mine / theirs.
COLUMNS = ["wheel fps", "wheel p95 ms", "wheel > 50 ms", "wheel cores", "smooth fps",
           "smooth p95 ms", "smooth > 50 ms", "smooth cores", "typing median ms", "typing p95 ms"]


def medians(peer, page):
    rows = [figures(start) for start in peer.starts[page]]
    return {column: (statistics.median(values) if (values := [
        row[column] for row in rows if row[column] is not None]) else None)
        for column in COLUMNS}


def print_table(peers, page):
    width = max(len(peer.name) for peer in peers) + 2
    # Wide enough for a cell of three ratios.
    columns = [max(len(title), 14) + 2 for title in COLUMNS]
    heading = f"{'program':<{width}}" + "".join(
        f"{title:>{column}}" for title, column in zip(COLUMNS, columns))
    table = {peer.name: medians(peer, page) for peer in peers}
    print(f"\n{page}: medians of {len(peers[0].starts[page])} starts each, interleaved; the "
          "machine is shared and its speed drifts, so compare within this table only.")
    print(heading + f"{'view':>12}")
    for peer in peers:
        views = "/".join(sorted({start.view for start in peer.starts[page]}))
        print(row(peer.name, ["-" if (value := table[peer.name][title]) is None
                              else f"{value:.2f}" for title in COLUMNS], width, columns)
              + f"{views:>12}")
    chromium = next((peer for peer in peers if "chromium" in peer.name), None)
    bare = {peer.mode: peer for peer in peers if peer.name.startswith("bare + sandbox")}
    built = next((peer for peer in peers if "(as built)" in peer.name), None)
    print(f"\n{page}: ratios × Chromium --app / × the bare sandboxed window in the same "
          "compositing mode / × the program as built (fps: higher is better; the rest: lower "
          "is better)")
    print(heading)
    for peer in peers:
        cells = ["/".join(ratio(table[peer.name][title],
                                table[baseline.name][title] if baseline else None)
                          for baseline in (chromium, bare.get(peer.mode), built))
                 for title in COLUMNS]
        print(row(peer.name, cells, width, columns))


def print_sessions(sessions, minutes):
    chromium = next((cpu for name, (cpu, _) in sessions.items() if "chromium" in name), None)
    print(f"\nA session of {minutes:g} minutes in the editor (reading, wheel scrolling, typing), "
          "one after the other: processor time of all the program's processes")
    width = max(len(name) for name in sessions) + 2
    for name, (cpu, elapsed) in sessions.items():
        print(f"{name:<{width}}{cpu:>8.1f} s  {cpu / elapsed:>6.3f} cores  × Chromium "
              f"{ratio(cpu, chromium)}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build_dir", type=Path)
    parser.add_argument("--rounds", type=int, default=2)
    parser.add_argument("--keys", type=int, default=200)
    parser.add_argument("--only", nargs="*", default=[],
                        help="measure only the peers whose name contains one of these words")
    parser.add_argument("--pages", nargs="*", default=list(PAGES), choices=PAGES)
    parser.add_argument("--session", type=float, default=0, metavar="MINUTES",
                        help="also run a session of this length in the editor")
    arguments = parser.parse_args()
    if not built_programs(arguments.build_dir, TEST_PROGRAM, SWITCHING_PROGRAM, BARE_WEBVIEW):
        return 1
    if not (SITE / "img").is_dir():
        print(f"missing {SITE}: the feed's images lie beside the repository", file=sys.stderr)
        return 1

    modules = install_applications(arguments.build_dir)
    peers, chromium_note = make_peers(arguments.build_dir, arguments.only)
    if arguments.pages:
        print(f"In use: {', '.join(arguments.pages)}, {arguments.rounds} rounds × 1 start per "
              f"program: {WHEEL_CLICKS} wheel clicks every {WHEEL_DELAY_MS} ms, a page-driven "
              f"scroll, {arguments.keys} keys every {TYPING_DELAY_MS} ms; the program's "
              f"compositing on this machine: {machine_mode()}.")
    if chromium_note:
        print(chromium_note)
    service = FixtureService(page_routes(modules))
    try:
        for page in arguments.pages:
            for round_number in range(arguments.rounds):
                order = peers[round_number % len(peers):] + peers[:round_number % len(peers)]
                for peer in order:
                    peer.starts.setdefault(page, []).append(
                        measure_once(service, peer, page, arguments.keys))
            print_table(peers, page)
        if arguments.session:
            sessions = {peer.name: run_session(service, peer, arguments.session)
                        for peer in peers
                        if any(word in peer.name for word in ("as built", "switching",
                                                              "chromium"))}
            print_sessions(sessions, arguments.session)
    finally:
        service.close()
    print("\nTargets: the program's 95th-percentile frame time and typing delay ≤ 1.1× the bare "
          "sandboxed window in the same mode; reported against Chromium.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
