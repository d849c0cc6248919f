#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs a Palvenor program against a small local demo service.

The service plays the hosts palvenor.test and docs.palvenor.test from the
files under demo/site/, and the program reaches it as its HTTP proxy. The
service stops when the program exits.

usage: python3 demo/run.py PROGRAM
"""

import http.cookies
import http.server
import mimetypes
import os
import subprocess
import sys
import threading
import urllib.parse
from pathlib import Path

SITE = Path(__file__).resolve().parent / "site"
HOSTS = ("palvenor.test", "docs.palvenor.test")


class DemoHandler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, format, *args):  # noqa: A002 (the base's name)
        pass

    def do_GET(self):
        target = urllib.parse.urlsplit(self.path)
        host = target.hostname or urllib.parse.urlsplit("//" + self.headers.get("Host", "")).hostname
        path = target.path or "/"
        if host not in HOSTS:
            self.answer(404, b"This demo service plays only palvenor.test and its docs subdomain.",
                        "text/plain; charset=utf-8")
        elif path == "/counter" and host == "palvenor.test":
            self.counter()
        else:
            self.file(host, path)

    def file(self, host, path):
        relative = Path(urllib.parse.unquote(path).lstrip("/") or "index.html")
        if path.endswith("/") and path != "/":
            relative = relative / "index.html"
        # style.css is shared by every host; everything else is per host.
        candidates = [SITE / host / relative, SITE / relative]
        for candidate in candidates:
            resolved = candidate.resolve()
            if SITE in resolved.parents and resolved.is_file():
                kind = mimetypes.guess_type(resolved.name)[0] or "application/octet-stream"
                if kind.startswith("text/"):
                    kind += "; charset=utf-8"
                self.answer(200, resolved.read_bytes(), kind)
                return
        self.answer(404, b"Not found", "text/plain; charset=utf-8")

    def counter(self):
        cookies = http.cookies.SimpleCookie(self.headers.get("Cookie", ""))
        visits = int(cookies["visits"].value) + 1 if "visits" in cookies and \
            cookies["visits"].value.isdigit() else 1
        page = (SITE / "palvenor.test" / "counter.html").read_text().replace("{visits}",
                                                                              str(visits))
        self.answer(200, page.encode(), "text/html; charset=utf-8",
                    [("Set-Cookie", f"visits={visits}; Path=/; Max-Age=31536000")])

    def answer(self, status, body, content_type, extra_headers=()):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        for name, value in extra_headers:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(body)


class DemoServer(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # The program closes its connections whenever it likes (a page left,
        # the window closed); that is no fault of the service's and no news
        # for the terminal. Any other fault is printed as the server would.
        if not isinstance(sys.exc_info()[1], ConnectionError):
            super().handle_error(request, client_address)


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    program = sys.argv[1]
    server = DemoServer(("127.0.0.1", 0), DemoHandler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    proxy = f"http://127.0.0.1:{server.server_address[1]}"
    print(f"Demo service for http://palvenor.test/ at {proxy}; close the window to end.", flush=True)

    environment = dict(os.environ, http_proxy=proxy, HTTP_PROXY=proxy, no_proxy="", NO_PROXY="")
    # The program is a single-instance application and needs a session bus;
    # one started for it ends with it.
    command = [str(Path(__file__).resolve().parent.parent / "tools" / "with-session-bus"), program]
    try:
        status = subprocess.run(command, env=environment).returncode
    except KeyboardInterrupt:
        status = 130
    finally:
        server.shutdown()
        server.server_close()
    return status if status >= 0 else 128 - status


if __name__ == "__main__":
    sys.exit(main())
