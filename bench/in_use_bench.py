#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""How the program scrolls and answers typing, against its peers.

Every program loads the feed of bench/site/feed/ (cards with images and text,
several screens high; its images are those of ../shared/bench-site/) from the
local fixture service through http_proxy, as the end-to-end tests do, each
start under an Xvfb display of its own. The peers are the program as built,
the program with compositing forced on (also with the layers painted by the
processor instead of through GL) and off, the bare sandboxed WebKitGTK window in
both compositing modes and Chromium's --app window. Rounds are interleaved:
each round starts every peer once, in an order that turns from round to round.
In each start the page measures, and reports to the service:

  - wheel: real wheel events through the X server (xdotool, button 5, at a
    fixed rate) until the whole feed has gone by; the page's frame intervals
    (requestAnimationFrame) from the first wheel event until it stops;
  - smooth: a scroll that the page drives itself, a fixed step per frame from
    the top to the end of the feed; its frame intervals;
  - typing: key presses into the page's text area through the X server; for
    each, the time from the event's timeStamp to the next frame after it.

For both scrolls it gives frames per second, the 95th percentile frame time,
the count of frames over 50 ms, and the processor time of all the program's
processes over the scroll, in cores. It prints one table of medians over the
rounds, and each row's ratios to Chromium and to the bare sandboxed window in
the same compositing mode. The bare window carries a menu bar of one item
above its view, as the program does, so that both views get the same size:
without compositing the engine's page-driven scroll runs about three times
slower at the program's view height than 27 px higher. The table gives each
peer's view size, as its page saw it. The bridge's round trips and its flood are
bridge_roundtrip_bench.py's and bridge_flood_bench.py's.

usage: python3 bench/in_use_bench.py BUILD_DIR [--rounds N] [--keys N] [--only WORD...]
"""

import argparse
import statistics
import sys
import time
from dataclasses import dataclass, field
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "tests" / "e2e"))

from built_programs import BARE_WEBVIEW, TEST_PROGRAM, built_programs  # noqa: E402
from table import ratio, row  # noqa: E402
from harness import FixtureService, Response, Session  # noqa: E402
from harness.x11 import X11  # noqa: E402
from startup_bench import (COMPOSITING_CPU, COMPOSITING_OFF, COMPOSITING_ON,  # noqa: E402
                           CONTENT_TYPES, HOST,
                           SITE, chromium_command, cpu_seconds, machine_mode)

FEED = Path(__file__).resolve().parent / "site" / "feed"
FEED_URL = f"http://{HOST}/feed/"
# Wheel clicks at a fixed rate, more than the feed needs to go by.
WHEEL_CLICKS = 200
WHEEL_DELAY_MS = 20
TYPING_DELAY_MS = 30
REPORT_TIMEOUT = 60.0
SLOW_FRAME_MS = 50.0


def feed_routes():
    routes = {}
    for folder, prefix in ((FEED, "/feed/"), (SITE / "img", "/img/")):
        for path in sorted(folder.iterdir()):
            content_type = CONTENT_TYPES.get(path.suffix, "application/octet-stream")
            routes[f"{HOST}{prefix}{path.name}"] = Response(
                path.read_bytes(), content_type=content_type,
                headers=[("Cache-Control", "public, max-age=86400")])
    routes[f"{HOST}/feed/"] = routes[f"{HOST}/feed/index.html"]
    return routes


@dataclass
class Start:
    view: str  # the view's size, as the page saw it
    wheel: list
    wheel_cores: float
    smooth: list
    smooth_cores: float
    typing: list


@dataclass
class Peer:
    name: str
    command: list
    environment: dict = field(default_factory=dict)
    mode: str = "off"
    starts: list = field(default_factory=list)


def make_peers(build_dir, only):
    program, bare = build_dir / TEST_PROGRAM, build_dir / BARE_WEBVIEW
    url = f"{FEED_URL}?keys={{keys}}"
    peers = [
        Peer("palvenor (as built)", [program], mode=machine_mode()),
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


def measure_once(service, peer, keys, program_home):
    """One start of `peer`: the three measurements of its page."""
    session = Session(service)
    try:
        command = [str(part).format(keys=keys) for part in peer.command]
        environment = dict(peer.environment)
        if "chromium" in peer.name:
            command.append(f"--user-data-dir={session.home.path / 'chromium'}")
        service.routes[f"{HOST}/"] = program_home
        reports_before = len(service.reports())
        app = session.start(command, environment)
        x11 = X11(session.display)

        def report(name):
            def probe():
                return next((r for r in service.reports()[reports_before:] if r.name == name),
                            None)
            return service.wait_for(probe, REPORT_TIMEOUT, f"{peer.name}: no {name!r}").value

        ready = report("ready")
        window = x11.wait_for_window(pid=app.pid)
        geometry = x11.geometry(window)
        x11.focus(window)
        centre_x = geometry.x + geometry.width // 2
        centre_y = geometry.y + geometry.height // 2
        cpu_before, started = cpu_seconds(app), time.monotonic()
        x11._run("xdotool", "mousemove", "--sync", str(centre_x), str(centre_y), "click",
                 "--repeat", str(WHEEL_CLICKS), "--delay", str(WHEEL_DELAY_MS), "5", timeout=60)
        wheel = report("wheel")
        if wheel["scrolled"] < wheel["end"] - 2:
            print(f"{peer.name}: the wheel stopped {wheel['end'] - wheel['scrolled']:.0f} px "
                  "before the end of the feed", file=sys.stderr)
        cpu_after, ended = cpu_seconds(app), time.monotonic()
        smooth = report("smooth")
        cpu_smooth, smooth_ended = cpu_seconds(app), time.monotonic()
        report("typing-ready")
        x11.focus(window)
        x11._run("xdotool", "type", "--delay", str(TYPING_DELAY_MS), typed_text(keys), timeout=120)
        typing = report("typing")
        if not app.running():
            raise RuntimeError(f"{peer.name} ended early:\n{app.stderr()[-2000:]}")
        return Start(view="×".join(str(side) for side in ready["view"]),
                     wheel=wheel["intervals"],
                     wheel_cores=(cpu_after - cpu_before) / (ended - started),
                     smooth=smooth["intervals"],
                     smooth_cores=(cpu_smooth - cpu_after) / (smooth_ended - ended),
                     typing=typing["delays"])
    finally:
        session.close()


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
    out["typing median ms"] = statistics.median(start.typing)
    out["typing p95 ms"] = percentile(start.typing, 0.95)
    return out


# Higher is better only for frames per second; the ratios are mine / theirs.
COLUMNS = ["wheel fps", "wheel p95 ms", "wheel > 50 ms", "wheel cores", "smooth fps",
           "smooth p95 ms", "smooth > 50 ms", "smooth cores", "typing median ms", "typing p95 ms"]


def medians(peer):
    rows = [figures(start) for start in peer.starts]
    return {column: statistics.median(row[column] for row in rows) for column in COLUMNS}


def print_table(peers):
    width = max(len(peer.name) for peer in peers) + 2
    columns = [max(len(title), 9) + 2 for title in COLUMNS]
    heading = f"{'program':<{width}}" + "".join(
        f"{title:>{column}}" for title, column in zip(COLUMNS, columns))
    table = {peer.name: medians(peer) for peer in peers}
    print(f"\nMedians of {len(peers[0].starts)} starts each, interleaved; the machine is shared "
          "and its speed drifts, so compare within this table only.")
    print(heading + f"{'view':>12}")
    for peer in peers:
        views = "/".join(sorted({start.view for start in peer.starts}))
        print(f"{peer.name:<{width}}" + "".join(
            f"{table[peer.name][title]:>{column}.2f}" for title, column in zip(COLUMNS, columns))
            + f"{views:>12}")
    chromium = next((peer for peer in peers if "chromium" in peer.name), None)
    bare = {peer.mode: peer for peer in peers if peer.name.startswith("bare + sandbox")}
    print("\nRatios: × Chromium --app / × the bare sandboxed window in the same compositing mode "
          "(fps: higher is better; the rest: lower is better)")
    print(heading)
    for peer in peers:
        cells = ["/".join(ratio(table[peer.name][title],
                                table[baseline.name][title] if baseline else None)
                          for baseline in (chromium, bare.get(peer.mode)))
                 for title in COLUMNS]
        print(row(peer.name, cells, width, columns))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build_dir", type=Path)
    parser.add_argument("--rounds", type=int, default=2)
    parser.add_argument("--keys", type=int, default=200)
    parser.add_argument("--only", nargs="*", default=[],
                        help="measure only the peers whose name contains one of these words")
    arguments = parser.parse_args()
    if not built_programs(arguments.build_dir, TEST_PROGRAM, BARE_WEBVIEW):
        return 1
    if not (SITE / "img").is_dir():
        print(f"missing {SITE}: the feed's images lie beside the repository", file=sys.stderr)
        return 1

    peers, chromium_note = make_peers(arguments.build_dir, arguments.only)
    print(f"In use: the feed, {arguments.rounds} rounds × 1 start per program: "
          f"{WHEEL_CLICKS} wheel clicks every {WHEEL_DELAY_MS} ms, a page-driven scroll, "
          f"{arguments.keys} keys every {TYPING_DELAY_MS} ms; the program's compositing on "
          f"this machine: {machine_mode()}.")
    if chromium_note:
        print(chromium_note)
    service = FixtureService(feed_routes())
    # The program opens its compiled-in home page: the feed, there.
    program_home = Response(status=302, content_type="text/plain",
                            headers=[("Location", f"{FEED_URL}?keys={arguments.keys}")])
    try:
        for round_number in range(arguments.rounds):
            order = peers[round_number % len(peers):] + peers[:round_number % len(peers)]
            for peer in order:
                peer.starts.append(measure_once(service, peer, arguments.keys, program_home))
        print_table(peers)
    finally:
        service.close()
    print("\nTargets: the program's 95th-percentile frame time and typing delay ≤ 1.1× the bare "
          "sandboxed window in the same mode; reported against Chromium.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
