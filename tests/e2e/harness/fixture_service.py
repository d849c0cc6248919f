# SPDX-License-Identifier: MIT
"""The fixture service: one local HTTP server that answers for every host.

The program under test reaches it as its HTTP proxy, so a request for
http://palvenor.test/, http://a.b.palvenor.test/x or http://other.example/
arrives here with the absolute URL in its request line. Each test gives the
routes it needs; every request is recorded; test pages post their results to
/__report, and the driver waits for them.
"""

import http.server
import json
import sys
import threading
import time
import urllib.parse
from dataclasses import dataclass, field

from .waiting import wait_for

# Served on every host: test pages load it and call report(name, value).
REPORT_SCRIPT = """\
window.report = function (name, value) {
  return fetch('/__report', {
    method: 'POST',
    headers: {'Content-Type': 'application/json'},
    body: JSON.stringify({name: name, value: value === undefined ? null : value,
                          page: location.href}),
    keepalive: true,
  });
};
"""


@dataclass
class Request:
    """One request as the fixture service received it."""

    method: str
    url: str
    host: str
    port: int | None
    path: str
    query: str
    headers: dict
    body: bytes
    time: float

    def json(self):
        return json.loads(self.body.decode("utf-8"))


@dataclass
class Response:
    """An answer: status, body and header fields (Content-Type included)."""

    body: bytes | str = b""
    status: int = 200
    content_type: str = "text/html; charset=utf-8"
    headers: list = field(default_factory=list)
    # Sends only this many bytes of the body it announces, then closes the
    # connection, as a server that breaks off.
    cut_after: int | None = None
    # With cut_after: waits until this event is set (at most a minute)
    # before it closes the connection, as a server that stalls.
    hold: threading.Event | None = None

    def encoded_body(self):
        return self.body.encode("utf-8") if isinstance(self.body, str) else self.body


@dataclass
class Report:
    name: str
    value: object
    page: str
    time: float


def html_page(body, title="Fixture page", head=""):
    """A small HTML page that loads the report helper."""
    return (
        "<!DOCTYPE html><html><head><meta charset='utf-8'>"
        f"<title>{title}</title><script src='/__harness.js'></script>{head}"
        f"</head><body>{body}</body></html>"
    )


def _as_response(answer):
    if isinstance(answer, Response):
        return answer
    if isinstance(answer, (str, bytes)):
        return Response(body=answer)
    raise TypeError(f"a route must give a Response, str or bytes, not {type(answer)!r}")


class FixtureService:
    """A threaded HTTP server on 127.0.0.1 that plays every web host.

    `routes` maps "host/path" (for one host) or "/path" (for every host) to a
    Response, a text or bytes (an HTML page), or a callable taking the Request
    and giving one of those. The query string plays no part in the lookup.
    Requests that match no route get 404. The routes may be changed while the
    service runs. It listens on `port`, or on a free one when that is 0.
    """

    def __init__(self, routes=None, port=0):
        self.routes = dict(routes or {})
        self._lock = threading.Condition()
        self._requests = []
        self._reports = []
        service = self

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def log_message(self, format, *args):  # noqa: A002 (the base's name)
                pass

            def do_GET(self):
                service._handle(self)

            do_POST = do_PUT = do_DELETE = do_HEAD = do_OPTIONS = do_PATCH = do_GET

            def do_CONNECT(self):
                # TLS is not played: a tunnel is refused, and recorded.
                service._record(self, self.path.partition(":")[0], None, "", "", b"")
                self.send_response(501)
                self.send_header("Content-Length", "0")
                self.send_header("Connection", "close")
                self.end_headers()
                self.close_connection = True

        self._server = _Server(("127.0.0.1", port), Handler)
        self._server.daemon_threads = True
        self._thread = threading.Thread(target=self._server.serve_forever, daemon=True,
                                        name="fixture-service")
        self._thread.start()

    @property
    def port(self):
        return self._server.server_address[1]

    @property
    def proxy_url(self):
        return f"http://127.0.0.1:{self.port}"

    def close(self):
        self._server.shutdown()
        self._server.server_close()
        self._thread.join(timeout=5)

    # -- what the driver reads --------------------------------------------

    def requests(self, host=None, path=None):
        """The recorded requests, optionally only those of one host and/or path."""
        with self._lock:
            return [r for r in self._requests
                    if (host is None or r.host == host) and (path is None or r.path == path)]

    def reports(self, name=None):
        with self._lock:
            return [r for r in self._reports if name is None or r.name == name]

    def wait_for_report(self, name, timeout=30.0):
        """The value of the first report called `name`; AssertionError after `timeout`."""
        return self.wait_for(lambda: next((r for r in self._reports if r.name == name), None),
                             timeout, f"no report {name!r}").value

    def wait_for_request(self, host=None, path=None, timeout=30.0):
        return self.wait_for(
            lambda: next((r for r in self._requests
                          if (host is None or r.host == host)
                          and (path is None or r.path == path)), None),
            timeout, f"no request for host {host!r} path {path!r}")

    def wait_for(self, probe, timeout, message):
        """Waits until `probe()` (called under the service's lock) gives a truthy value.
        It is asked again on every request and report, and at least every 0.1 s."""
        return wait_for(self._lock, probe, timeout,
                        lambda: f"{message} within {timeout:.0f} s; reports: "
                                f"{[(r.name, r.value) for r in self._reports]}")

    # -- serving ------------------------------------------------------------

    def _record(self, handler, host, port, path, query, body):
        request = Request(method=handler.command, url=handler.path, host=host, port=port,
                          path=path, query=query, headers=dict(handler.headers.items()),
                          body=body, time=time.monotonic())
        with self._lock:
            self._requests.append(request)
            self._lock.notify_all()
        return request

    def _handle(self, handler):
        target = urllib.parse.urlsplit(handler.path)
        if target.scheme:  # proxied: the request line holds the whole URL
            host, port = target.hostname or "", target.port
        else:
            host_header = urllib.parse.urlsplit("//" + handler.headers.get("Host", ""))
            host, port = host_header.hostname or "", host_header.port
        path = target.path or "/"
        length = int(handler.headers.get("Content-Length") or 0)
        body = handler.rfile.read(length) if length > 0 else b""
        request = self._record(handler, host, port, path, target.query, body)
        try:
            response = self._answer(request)
        except Exception as error:  # a broken route must not take the service down
            response = Response(body=f"route failed: {error!r}", status=500,
                                content_type="text/plain; charset=utf-8")
        payload = response.encoded_body()
        handler.send_response(response.status)
        handler.send_header("Content-Type", response.content_type)
        handler.send_header("Content-Length", str(len(payload)))
        # Nothing is cached unless the route says otherwise.
        if not any(name.lower() == "cache-control" for name, _ in response.headers):
            handler.send_header("Cache-Control", "no-store")
        for name, value in response.headers:
            handler.send_header(name, value)
        handler.end_headers()
        if request.method != "HEAD":
            handler.wfile.write(payload[:response.cut_after])
        if response.hold is not None:
            handler.wfile.flush()
            response.hold.wait(timeout=60)
        if response.cut_after is not None:
            handler.close_connection = True

    def _answer(self, request):
        if request.path == "/__harness.js":
            return Response(body=REPORT_SCRIPT, content_type="text/javascript; charset=utf-8")
        if request.path == "/__report":
            if request.method == "OPTIONS":
                return Response(status=204, headers=_cors_headers())
            message = request.json()
            with self._lock:
                self._reports.append(Report(name=str(message.get("name")),
                                            value=message.get("value"),
                                            page=str(message.get("page", "")),
                                            time=time.monotonic()))
                self._lock.notify_all()
            return Response(status=204, headers=_cors_headers())
        route = self.routes.get(f"{request.host}{request.path}",
                                self.routes.get(request.path))
        if route is None:
            return Response(body=f"no route for {request.host}{request.path}", status=404,
                            content_type="text/plain; charset=utf-8")
        return _as_response(route(request) if callable(route) else route)


class _Server(http.server.ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        # A program that is ended while it loads resets its connections: not a fault.
        if isinstance(sys.exc_info()[1], ConnectionError):
            return
        super().handle_error(request, client_address)


def _cors_headers():
    return [("Access-Control-Allow-Origin", "*"),
            ("Access-Control-Allow-Headers", "Content-Type"),
            ("Access-Control-Allow-Methods", "POST")]
