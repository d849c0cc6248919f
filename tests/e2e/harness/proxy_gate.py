# SPDX-License-Identifier: MIT
"""A gate in front of the fixture service, to play a service that is down.

The program is given the gate as its HTTP proxy. The gate either refuses
every connection (nothing listens on its port), accepts and drops each one at
once (counting them), or passes them through to the fixture service. Given a
certificate, it answers each HTTPS tunnel with a TLS server of its own that
shows that certificate, and the page behind it never loads.
"""

import socket
import ssl
import threading


class ProxyGate:
    def __init__(self, target_port, certificate=None):
        """`certificate`: the (certificate, key) files that the gate's TLS server shows."""
        self._target = ("127.0.0.1", target_port)
        self._tls = None
        if certificate:
            self._tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
            self._tls.load_cert_chain(*certificate)
        self.tls_handshakes = 0
        self._lock = threading.Condition()
        self._connections = set()
        self._mode = "refuse"
        self._attempts = 0
        self._listener = None
        self._thread = None
        # A bound socket that does not listen refuses connections: it holds
        # the port while the gate is shut.
        self._socket = self._bound_socket()
        self.port = self._socket.getsockname()[1]

    @property
    def proxy_url(self):
        return f"http://127.0.0.1:{self.port}"

    def environment(self):
        """The program's proxy settings that lead through the gate."""
        return {"http_proxy": self.proxy_url, "HTTP_PROXY": self.proxy_url}

    @property
    def attempts(self):
        """How many connections the gate has taken while dropping or passing them."""
        with self._lock:
            return self._attempts

    def refuse(self):
        """Shuts the gate: new connections are refused, open ones are cut."""
        with self._lock:
            self._mode = "refuse"
            listener, self._listener = self._listener, None
            connections, self._connections = self._connections, set()
        if listener:
            listener.close()
            self._thread.join()
            self._socket = self._bound_socket(self.port)
        for connection in connections:
            _close(connection)

    def drop(self):
        """Accepts every connection and closes it at once, as a failing service."""
        self._listen("drop")

    def open(self):
        """Passes every connection through to the fixture service."""
        self._listen("pass")

    def close(self):
        self.refuse()
        self._socket.close()

    def _bound_socket(self, port=0):
        bound = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        bound.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        bound.bind(("127.0.0.1", port))
        return bound

    def _listen(self, mode):
        with self._lock:
            self._mode = mode
            if self._listener:
                return
            self._listener = self._socket
            self._listener.listen(64)
            self._listener.settimeout(0.1)
        self._thread = threading.Thread(target=self._accept, args=(self._listener,), daemon=True,
                                        name="proxy-gate")
        self._thread.start()

    def _accept(self, listener):
        while True:
            with self._lock:
                if self._listener is not listener:
                    return
            try:
                connection, _ = listener.accept()
            except socket.timeout:
                continue
            except OSError:
                return
            with self._lock:
                self._attempts += 1
                self._lock.notify_all()
                mode = self._mode
                if mode == "pass":
                    self._connections.add(connection)
            if mode == "pass":
                threading.Thread(target=self._relay, args=(connection,), daemon=True).start()
            else:
                _close(connection)

    def _relay(self, client):
        if self._tls and client.recv(8, socket.MSG_PEEK).startswith(b"CONNECT "):
            self._answer_tunnel(client)
            return
        try:
            service = socket.create_connection(self._target)
        except OSError:
            _close(client)
            return
        with self._lock:
            self._connections.add(service)
        for source, sink in ((client, service), (service, client)):
            threading.Thread(target=_pump, args=(source, sink), daemon=True).start()

    def _answer_tunnel(self, client):
        request = b""
        while b"\r\n\r\n" not in request:
            chunk = client.recv(4096)
            if not chunk:
                _close(client)
                return
            request += chunk
        client.sendall(b"HTTP/1.1 200 Connection established\r\n\r\n")
        with self._lock:
            self.tls_handshakes += 1
        try:
            self._tls.wrap_socket(client, server_side=True).close()
        except (OSError, ssl.SSLError):
            # The program refuses the certificate and ends the handshake.
            _close(client)


def _pump(source, sink):
    try:
        while data := source.recv(65536):
            sink.sendall(data)
    except OSError:
        pass
    _close(source)
    _close(sink)


def _close(connection):
    try:
        connection.shutdown(socket.SHUT_RDWR)
    except OSError:
        pass
    connection.close()
