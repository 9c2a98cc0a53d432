#!/usr/bin/env python3
"""A hostile HTTP server for the client's transfer tests.

Listens on 127.0.0.1 at the given port and answers every GET in one of these
modes:
  endless       200 without a length, then zeros for ever as fast as it can
  steady        200 without a length, then 2 KiB every 100 ms for ever
  trickle       200 with a length of 613, then one byte every 50 ms
  huge-length   200 announcing 10 GiB, then zeros for ever
  short         200 announcing 1000 bytes, sends 100 and closes
  bad-length=V  200 with "Content-Length: V", sends 100 bytes and closes
  sized=N       200 without a length, N bytes in one write, then closes
  sized-split=N 200 without a length, N - 1 bytes, a pause, the last byte,
                then closes
  slow=PATH     200 with the length of the file at PATH, sent in 20 slices
                0.2 s apart
"""
import socket
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"
    mode = "endless"

    def log_message(self, *args):
        pass

    def head(self, length=None):
        self.send_response(200)
        if length is not None:
            self.send_header("Content-Length", str(length))
        self.end_headers()
        self.wfile.flush()

    def do_GET(self):
        mode, _, value = self.mode.partition("=")
        try:
            if mode == "endless":
                self.head()
                block = b"\0" * 65536
                while True:
                    self.wfile.write(block)
            elif mode == "steady":
                self.head()
                while True:
                    self.wfile.write(b"x" * 2048)
                    self.wfile.flush()
                    time.sleep(0.1)
            elif mode == "trickle":
                self.head(613)
                for _ in range(613):
                    self.wfile.write(b"<")
                    self.wfile.flush()
                    time.sleep(0.05)
            elif mode == "huge-length":
                self.head(10 * 1024 ** 3)
                block = b"\0" * 65536
                while True:
                    self.wfile.write(block)
            elif mode == "short":
                self.head(1000)
                self.wfile.write(b"s" * 100)
            elif mode == "bad-length":
                self.head(value)
                self.wfile.write(b"b" * 100)
            elif mode == "sized":
                self.head()
                self.wfile.write(b"z" * int(value))
            elif mode == "sized-split":
                self.head()
                self.wfile.write(b"z" * (int(value) - 1))
                self.wfile.flush()
                time.sleep(0.3)
                self.wfile.write(b"z")
            elif mode == "slow":
                with open(value, "rb") as source:
                    body = source.read()
                self.head(len(body))
                step = len(body) // 20 + 1
                for start in range(0, len(body), step):
                    self.wfile.write(body[start:start + step])
                    self.wfile.flush()
                    time.sleep(0.2)
        except (BrokenPipeError, ConnectionResetError):
            pass


def main():
    port = int(sys.argv[1])
    Handler.mode = sys.argv[2]
    server = ThreadingHTTPServer(("127.0.0.1", port), Handler)
    server.daemon_threads = True
    server.serve_forever()


if __name__ == "__main__":
    main()
