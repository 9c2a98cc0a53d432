#!/usr/bin/env python3
"""A stand-in for the local update service, for the client's transfer tests.

Listens on 127.0.0.1 at the given port and accepts "GET /LU?u=<url>&f=<file>".
It answers 200 at once, then fetches <url> into <file> and reports its progress
in the progress file (<file> with its extension replaced by ".tmp"), section
[General]: Status, RcvdCount, ContentLength, Error.

Modes: normal (fetch and finish), stall (accept, never write progress),
fail (finish at once with an Error), fail-unfinished (write an Error but never
"Finish"), empty (finish with nothing received), reject (answer 500),
oversized (announce a length one byte above the client's bound of 1 GiB,
write a first chunk, never "Finish"); oversized-N the same with a length of N
bytes; nofile (finish with a count of 100 bytes but write no file); negative
(write a file, finish with a count of -1).
"""
import os
import sys
import threading
import urllib.error
import urllib.parse
import urllib.request
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer


def progress_path(target):
    return os.path.splitext(target)[0] + ".tmp"


def write_progress(target, status, received, length, error=""):
    path = progress_path(target)
    scratch = path + ".writing"
    with open(scratch, "w", encoding="utf-8", newline="\r\n") as out:
        out.write("[General]\n")
        out.write(f"Status={status}\nRcvdCount={received}\nContentLength={length}\n")
        if error:
            out.write(f"Error={error}\n")
    os.replace(scratch, path)


def fetch(url, target):
    opener = urllib.request.build_opener(urllib.request.ProxyHandler({}))
    received = 0
    try:
        with opener.open(url, timeout=10) as answer, open(target, "wb") as out:
            length = int(answer.headers.get("Content-Length") or 0)
            write_progress(target, "Start", 0, length)
            while True:
                chunk = answer.read(4096)
                if not chunk:
                    break
                out.write(chunk)
                received += len(chunk)
                write_progress(target, "Progress", received, length)
        write_progress(target, "Finish", received, length)
    except (urllib.error.URLError, OSError) as error:
        write_progress(target, "Finish", received, 0, str(error))


class Handler(BaseHTTPRequestHandler):
    mode = "normal"

    def do_GET(self):
        parts = urllib.parse.urlsplit(self.path)
        query = dict(urllib.parse.parse_qsl(parts.query, keep_blank_values=True))
        if parts.path != "/LU" or "u" not in query or "f" not in query or self.mode == "reject":
            self.send_error(500 if self.mode == "reject" else 400)
            return
        body = b"accepted"
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
        url, target = query["u"], query["f"]
        if self.mode == "normal":
            threading.Thread(target=fetch, args=(url, target), daemon=True).start()
        elif self.mode == "fail":
            write_progress(target, "Finish", 0, 0, "Remote file not found.")
        elif self.mode == "fail-unfinished":
            write_progress(target, "Start", 0, 0, "Remote file not found.")
        elif self.mode == "empty":
            write_progress(target, "Finish", 0, 0)
        elif self.mode == "nofile":
            write_progress(target, "Finish", 100, 100)
        elif self.mode == "negative":
            with open(target, "wb") as out:
                out.write(b"x" * 100)
            write_progress(target, "Finish", -1, 100)
        elif self.mode.startswith("oversized"):
            _, _, length = self.mode.partition("-")
            with open(target, "wb") as out:
                out.write(b"x" * 4096)
            write_progress(target, "Progress", 4096, int(length) if length else (1 << 30) + 1)

    def log_message(self, *args):
        pass


def main():
    port, Handler.mode = int(sys.argv[1]), sys.argv[2]
    ThreadingHTTPServer(("127.0.0.1", port), Handler).serve_forever()


if __name__ == "__main__":
    main()
