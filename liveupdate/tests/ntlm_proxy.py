#!/usr/bin/env python3
"""A small HTTP proxy for the tunnel socket's tests: it demands NTLM (version 1)
for CONNECT, answers 200 only to the right NT response for the configured user,
domain and password, and then echoes every byte back (standing in for the
target). Listens on 127.0.0.1 on a free port and prints that port first."""

import argparse
import base64
import os
import socket
import struct
import sys
import threading

from Cryptodome.Cipher import DES
from Cryptodome.Hash import MD4


def widen(key7):
    bits = int.from_bytes(key7, "big")
    return bytes(((bits >> (49 - 7 * i)) & 0x7F) << 1 for i in range(8))


def nt_response(password, challenge):
    digest = MD4.new(password.encode("utf-16-le")).digest() + bytes(5)
    return b"".join(DES.new(widen(digest[i:i + 7]), DES.MODE_ECB).encrypt(challenge)
                    for i in (0, 7, 14))


def read_header(conn, pending):
    while b"\r\n\r\n" not in pending:
        chunk = conn.recv(4096)
        if not chunk:
            return None, b""
        pending += chunk
    end = pending.index(b"\r\n\r\n") + 4
    return pending[:end].decode("latin-1"), pending[end:]


def ntlm_message(header):
    for line in header.split("\r\n"):
        name, _, value = line.partition(":")
        if name.strip().lower() == "proxy-authorization" and value.strip().startswith("NTLM "):
            return base64.b64decode(value.strip()[5:], validate=True)
    return None


def field(message, offset):
    length, _, start = struct.unpack_from("<HHI", message, offset)
    return message[start:start + length]


def deny(conn, extra=""):
    conn.sendall(("HTTP/1.0 407 Proxy Authentication Required\r\n"
                  "Proxy-Authenticate: NTLM\r\n" + extra +
                  "Connection: close\r\nContent-Length: 0\r\n\r\n").encode())


def serve(conn, args):
    with conn:
        header, rest = read_header(conn, b"")
        if header is None or not header.startswith("CONNECT "):
            return
        negotiate = ntlm_message(header)
        if negotiate is None or negotiate[:8] != b"NTLMSSP\0" or negotiate[8] != 1:
            deny(conn)
            return
        challenge = os.urandom(8)
        type2 = (b"NTLMSSP\0" + struct.pack("<I", 2) + struct.pack("<HHI", 0, 0, 48)
                 + struct.pack("<I", 0x00008201) + challenge + bytes(8) + bytes(8))
        body = b"<html>NTLM required</html>"
        conn.sendall(("HTTP/1.1 407 Proxy Authentication Required\r\n"
                      "Proxy-Authenticate: NTLM " + base64.b64encode(type2).decode() + "\r\n"
                      "Proxy-Connection: Keep-Alive\r\n"
                      "Content-Length: %d\r\n\r\n" % len(body)).encode() + body)
        header, rest = read_header(conn, rest)
        if header is None:
            return
        authenticate = ntlm_message(header)
        if authenticate is None or authenticate[8] != 3:
            deny(conn)
            return
        user = field(authenticate, 36).decode("utf-16-le")
        domain = field(authenticate, 28).decode("utf-16-le")
        expected = nt_response(args.password, challenge)
        if (user != args.user or domain != args.domain
                or field(authenticate, 20) != expected or field(authenticate, 12) != expected):
            deny(conn)
            return
        conn.sendall(b"HTTP/1.0 200 Connection established\r\n\r\n")
        if rest:
            conn.sendall(rest)
        while True:
            data = conn.recv(4096)
            if not data:
                return
            conn.sendall(data)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--user", required=True)
    parser.add_argument("--domain", default="")
    parser.add_argument("--password", required=True)
    args = parser.parse_args()

    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", 0))
    server.listen(8)
    print(server.getsockname()[1], flush=True)
    # The test ends the proxy by closing its standard input.
    threading.Thread(target=lambda: (sys.stdin.read(), os._exit(0)), daemon=True).start()
    while True:
        conn, _ = server.accept()
        threading.Thread(target=serve, args=(conn, args), daemon=True).start()


if __name__ == "__main__":
    main()
