"""The web services, as a real HTTP server on the box's loopback network.

Each service has a port of its own, so that each is a host of its own to a client. A test can put
its own answer in front of any path, and reads what arrived in `requests`.
"""

import contextlib
import functools
import json
import re
import socket
import socketserver
import ssl
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler
from typing import NamedTuple

from .services import ROUTES

THREAD_NAME = "web"
PORTS = (8001, 8002, 8003, 8004)  # as simulator/box tells the modules
_TLS_HANDSHAKE = b"\x16"  # the first byte that a TLS client sends


class Request(NamedTuple):
    method: str
    target: str  # the path and the query, as they were sent
    query: dict
    headers: list
    body: bytes
    connection: tuple


class Reply(NamedTuple):
    content: object = b""  # bytes, a page as text, or a value to send as JSON
    status: int = 200
    headers: dict = {}


class _Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    disable_nagle_algorithm = True

    def log_message(self, *_arguments):
        pass

    def do_GET(self):
        web = self.server.web
        path, _, query = self.path.partition("?")
        body = self.rfile.read(int(self.headers.get("content-length", 0)))
        request = Request(self.command, self.path, dict(urllib.parse.parse_qsl(query, keep_blank_values=True)),
                          self.headers.items(), body, self.client_address)
        web.requests.append(request)
        time.sleep(web.delay)
        answer = web.answer_for(request, path)
        if callable(answer):
            self.close_connection = True
            answer(self.connection)
        else:
            self.send(answer if isinstance(answer, Reply) else Reply(answer))

    do_POST = do_GET

    def send(self, reply):
        content, kind = reply.content, "application/octet-stream"
        if isinstance(content, str):
            content, kind = content.encode(), "text/html; charset=utf-8"
        elif not isinstance(content, bytes):
            content, kind = json.dumps(content).encode(), "application/json"
        self.send_response(reply.status)
        for name, value in ({"Content-Type": kind, "Content-Length": len(content)} | reply.headers).items():
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(content)


class _Server(socketserver.TCPServer):
    allow_reuse_address = True
    request_queue_size = 32

    def process_request(self, request, client_address):
        def serve():
            with request, contextlib.suppress(OSError):  # a client may hang up at any time
                with self.plain_or_tls(request) as connection:
                    self.finish_request(connection, client_address)

        threading.Thread(target=serve, name=THREAD_NAME, daemon=True).start()

    def plain_or_tls(self, connection):
        """The connection, through TLS if the services speak it too and the client begins so. Only
        so can a redirect from plain HTTP to TLS stay at one port."""
        tls = self.web.tls
        if tls is None or isinstance(connection, ssl.SSLSocket):
            return connection
        if connection.recv(1, socket.MSG_PEEK) != _TLS_HANDSHAKE:
            return connection
        return tls.wrap_socket(connection, server_side=True)


class Web:
    def __init__(self):
        self.reset()

    def reset(self):
        self.requests = []
        self.delay = 0  # seconds before each answer
        self.tls = None  # an ssl.SSLContext with which every port speaks TLS too, to a client that does
        # From a pattern for the whole path to a Reply, its content, or a function of the socket.
        self.answers = {}

    def listen(self, port=0, tls=None):
        """Serves on one more port, through an ssl.SSLContext if one is given. Gives the port."""
        server = _Server(("127.0.0.1", port), _Handler)
        server.web = self
        if tls is not None:
            server.socket = tls.wrap_socket(server.socket, server_side=True)
        threading.Thread(target=server.serve_forever, args=(60,), name=THREAD_NAME, daemon=True).start()
        return server.server_address[1]

    def answer_for(self, request, path):
        for pattern, answer in self.answers.items():
            if re.fullmatch(pattern, path):
                return answer
        for pattern, service in ROUTES.items():
            if match := re.fullmatch(pattern, path):
                with contextlib.suppress(LookupError, StopIteration, FileNotFoundError):
                    return service(request, *match.groups())
        return Reply({"status_message": "Not found"}, 404)


@functools.cache
def _running():
    web = Web()
    with contextlib.suppress(OSError):  # another process in this box serves them already
        for port in PORTS:
            web.listen(port)
    return web


def start():
    """The services, as they are when nothing has been asked or changed yet."""
    web = _running()
    web.reset()
    return web
