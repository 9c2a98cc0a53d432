#!/usr/bin/env python3
"""An HTTP proxy that never lets a request through, for the bounds on the
client's retries (but for the working NTLM proxy of ntlm-grant). Listens on 127.0.0.1 at the given port and prints one line
"connection" for each connection that carries a request (a bare probe of the
port does not count) and one line naming each request it reads ("plain", "basic", "ntlm-1", "ntlm-3"), so that a test counts what
the client sent. Modes:
  ntlm-drop-after-challenge  407 asking for NTLM; the challenge to a type-1
                             message, then the connection is closed
  ntlm-407-forever           407 asking for NTLM to every request, with a
                             challenge to every type-1 message
  ntlm-drop-after-answer     the challenge to a type-1 message; the type-3
                             answer is read and the connection closed
  basic-407-forever          407 asking for Basic to every request
  basic-drop-after-answer    407 asking for Basic; a request with credentials
                             is read and the connection closed
  drop                       every request is read and the connection closed
  ntlm-grant                 as a working NTLM proxy: the challenge to a
                             type-1 message; to any type-3 answer (it is not
                             checked) and to every later request on that
                             connection an update definition that offers
                             nothing
  ntlm-grant-once            as ntlm-grant, but the connection is closed
                             after the document: each request authenticates
"""
import base64
import os
import socket
import struct
import sys
import threading

from ntlm_proxy import read_header

lock = threading.Lock()


def tell(line):
    with lock:
        sys.stdout.write(line + "\n")
        sys.stdout.flush()


def credentials(header):
    for line in header.split("\r\n"):
        name, _, value = line.partition(":")
        if name.strip().lower() == "proxy-authorization":
            return value.strip()
    return ""


def kind_of(header):
    value = credentials(header)
    if value.startswith("Basic "):
        return "basic"
    if value.startswith("NTLM "):
        message = base64.b64decode(value[5:])
        return "ntlm-%d" % message[8] if len(message) > 8 else "ntlm-?"
    return "plain"


def challenge():
    type2 = (b"NTLMSSP\0" + struct.pack("<I", 2) + struct.pack("<HHI", 0, 0, 48)
             + struct.pack("<I", 0x00008201) + os.urandom(8) + bytes(16))
    return "NTLM " + base64.b64encode(type2).decode()


def deny(conn, authenticate):
    body = b"<html>Proxy authentication required</html>"
    conn.sendall(("HTTP/1.1 407 Proxy Authentication Required\r\n"
                  "Proxy-Authenticate: %s\r\n"
                  "Proxy-Connection: Keep-Alive\r\n"
                  "Content-Length: %d\r\n\r\n" % (authenticate, len(body))).encode() + body)


# An update definition that offers nothing.
DEFINITION = (b'<software-update-item version="2"><installations/><patches/>'
              b'<maintenance-data-updates/></software-update-item>')


def grant(conn, keep):
    body = DEFINITION
    conn.sendall(b"HTTP/1.1 200 OK\r\nProxy-Connection: %s\r\n"
                 b"Content-Length: %d\r\n\r\n" % (b"Keep-Alive" if keep else b"close", len(body)) + body)


def answer(conn, mode, kind):
    """Answers one request; False when the connection is to be closed."""
    if mode == "drop":
        return False
    if mode.startswith("basic-"):
        if kind == "basic" and mode == "basic-drop-after-answer":
            return False
        deny(conn, 'Basic realm="corp"')
        return True
    if kind == "ntlm-1":
        deny(conn, challenge())
        return mode != "ntlm-drop-after-challenge"
    if kind == "ntlm-3" and mode == "ntlm-drop-after-answer":
        return False
    deny(conn, "NTLM")
    return True


def serve(conn, mode):
    with conn:
        pending = b""
        first = True
        granted = False
        while True:
            header, pending = read_header(conn, pending)
            if header is None:
                return
            if first:
                tell("connection")
                first = False
            kind = kind_of(header)
            tell(kind)
            # NTLM authenticates the connection: its later requests pass.
            if mode.startswith("ntlm-grant") and (granted or kind == "ntlm-3"):
                keep = mode == "ntlm-grant"
                grant(conn, keep)
                if not keep:
                    return
                granted = True
            elif not answer(conn, mode, kind):
                return


def main():
    port, mode = int(sys.argv[1]), sys.argv[2]
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", port))
    server.listen(64)
    while True:
        conn, _ = server.accept()
        threading.Thread(target=serve, args=(conn, mode), daemon=True).start()


if __name__ == "__main__":
    main()
