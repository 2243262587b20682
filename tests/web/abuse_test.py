#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
# The server's limits and refusals, from raw sockets: a page of another origin, malformed,
# oversized and slow requests, oversized and malformed WebSocket messages, and 200
# connections opened and dropped at once. None may leave a process behind, and the server
# must go on answering.
import base64
import os
import socket
import struct
import subprocess
import sys
import tempfile
import time
import zlib

KYXAPP = os.environ["KYXAPP"]


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def expect_eq(actual, expected, what):
    if actual != expected:
        fail(f"{what}: got {actual!r}, expected {expected!r}")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def start_server(directory, *args, cwd=None):
    for _ in range(5):
        port = free_port()
        p = subprocess.Popen([KYXAPP, f"--serve={port}", f"--directory={directory}", *args],
                             stderr=subprocess.PIPE, cwd=cwd)
        for _ in range(100):
            try:
                socket.create_connection(("127.0.0.1", port), 0.2).close()
                return p, port
            except OSError:
                if p.poll() is not None:
                    break
                time.sleep(0.05)
        p.kill()
        p.wait()
    fail("the server did not start")


def children(server):
    r = subprocess.run(["pgrep", "-P", str(server.pid)], capture_output=True, text=True)
    return [int(x) for x in r.stdout.split()]


def wait_no_children(server, seconds, what):
    until = time.monotonic() + seconds
    while children(server):
        if time.monotonic() > until:
            fail(f"{what}: sessions left: {children(server)}")
        time.sleep(0.05)


def connect(port):
    s = socket.create_connection(("127.0.0.1", port), 5)
    s.settimeout(15)
    return s


def read_response(s):
    """The status code and the headers of an HTTP response; None when closed first."""
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = s.recv(4096)
        if not chunk:
            return None, data
        data += chunk
    head, _, rest = data.partition(b"\r\n\r\n")
    return int(head.split(b" ")[1]), rest


def request(port, raw):
    with connect(port) as s:
        s.sendall(raw)
        status, _ = read_response(s)
        return status


def busy_answer(s, what):
    """Reads an answer that must be 503 with a Retry-After, and the close after it."""
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = s.recv(4096)
        if not chunk:
            fail(what + ": closed with no answer")
        data += chunk
    head = data.partition(b"\r\n\r\n")[0].lower()
    expect_eq(head.split(b" ")[1], b"503", what)
    if b"\r\nretry-after: " not in head:
        fail(what + ": no Retry-After")


def closed_after(s):
    """Whether the server closes the connection (reads until it does)."""
    try:
        while s.recv(4096):
            pass
        return True
    except (ConnectionResetError, socket.timeout):
        return False


def upgrade(port, origin, host=None):
    key = base64.b64encode(os.urandom(16)).decode()
    host = host or f"127.0.0.1:{port}"
    return (f"GET /session HTTP/1.1\r\nHost: {host}\r\nUpgrade: websocket\r\n"
            f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n"
            f"Origin: {origin}\r\n\r\n").encode()


def ws_frame(opcode, payload):
    mask = os.urandom(4)
    n = len(payload)
    head = bytes([0x80 | opcode])
    if n < 126:
        head += bytes([0x80 | n])
    elif n < 65536:
        head += bytes([0x80 | 126]) + struct.pack(">H", n)
    else:
        head += bytes([0x80 | 127]) + struct.pack(">Q", n)
    return head + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(payload))


def read_ws_frame(s, buffered):
    data = buffered
    def need(n):
        nonlocal data
        while len(data) < n:
            chunk = s.recv(65536)
            if not chunk:
                raise EOFError
            data += chunk
    need(2)
    opcode, n = data[0] & 0x0F, data[1] & 0x7F
    at = 2
    if n == 126:
        need(4)
        n, at = struct.unpack(">H", data[2:4])[0], 4
    elif n == 127:
        need(10)
        n, at = struct.unpack(">Q", data[2:10])[0], 10
    need(at + n)
    return opcode, data[at:at + n], data[at + n:]


def session(port):
    """A session's socket, past the handshake and the hello."""
    s = connect(port)
    s.sendall(upgrade(port, f"http://127.0.0.1:{port}"))
    status, rest = read_response(s)
    expect_eq(status, 101, "a session's upgrade")
    opcode, payload, rest = read_ws_frame(s, rest)
    expect_eq(opcode, 2, "the first message's opcode")
    # The session's stream (web/PROTOCOL.md): raw deflate, each message's length before it.
    said = zlib.decompressobj(-15).decompress(payload + b"\x00\x00\xff\xff")
    expect_eq(said[:5], bytes([4, 1, 3, 80, 25]), "the hello, first in the session's stream")
    return s, rest


def close_code_after(s, rest, message):
    """Sends `message` (opcode, payload) and answers the close code the session ends with."""
    s.sendall(ws_frame(*message))
    while True:
        opcode, payload, rest = read_ws_frame(s, rest)
        if opcode == 8:
            return struct.unpack(">H", payload[:2])[0]


def main():
    work = tempfile.mkdtemp(prefix="kyxapp-web-abuse-")
    server, port = start_server(work, "--allow-origin=https://friends.example",
                                f"--log={work}/sysop.log")
    try:
        here = f"127.0.0.1:{port}"
        # Origins.
        expect_eq(request(port, upgrade(port, "https://evil.example")), 403, "another site's page")
        expect_eq(request(port, upgrade(port, f"http://{here}", host="evil.example")), 403,
                  "a Host that is not the page's origin")
        with connect(port) as s:
            s.sendall(upgrade(port, "https://friends.example"))
            expect_eq(read_response(s)[0], 101, "an allowed origin")
        wait_no_children(server, 5, "an allowed origin's session, dropped")

        # Malformed, oversized and slow requests: 400, 431 and a close.
        for raw, status, what in [
            (b"GARBAGE\r\n\r\n", 400, "no request line"),
            (b"GET / HTTP/1.1\r\n\r\n", 400, "HTTP/1.1 without Host"),
            (b"GET / HTTP/1.1\r\nHost: x\r\nContent-Length: nine\r\n\r\n", 400, "a bad length"),
            (b"GET / HTTP/1.1\r\nHost: x\r\nX-Big: " + b"a" * 9000 + b"\r\n\r\n", 431, "9 KB of headers"),
            (b"GET / HTTP/1.1\r\nHost: x\r\n" + b"".join(b"X%d: a\r\n" % i for i in range(1000))
             + b"\r\n", 431, "1,000 short fields, just over 8 KB"),
            (b"GET /" + b"a" * 8200 + b" HTTP/1.1\r\nHost: x\r\n\r\n", 431, "an 8 KB request line"),
            (b"POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 9000\r\n\r\n" + b"a" * 9000, 413, "a 9 KB body"),
        ]:
            with connect(port) as s:
                s.sendall(raw)
                expect_eq(read_response(s)[0], status, what)
                if not closed_after(s):
                    fail(what + ": the connection stays open")
        expect_eq(request(port, b"GET /nothing HTTP/1.1\r\nHost: x\r\n\r\n"), 404, "another path")
        head = b"GET / HTTP/1.1\r\nHost: x\r\nX-Fill: "
        expect_eq(request(port, head + b"a" * (8192 - len(head) - 4) + b"\r\n\r\n"), 200,
                  "a head of 8 KB exactly")
        expect_eq(request(port, b"GET /index.html?x=1 HTTP/1.1\r\nHost: x\r\n\r\n"), 200,
                  "the page, a query after it")
        with connect(port) as s:
            started = time.monotonic()
            s.sendall(b"GET / HTTP/1.1\r\nHost: x\r\n")  # and then nothing
            if not closed_after(s):
                fail("a slow request is not dropped")
            took = time.monotonic() - started
            if not 9.5 <= took <= 12:
                fail(f"a slow request dropped after {took:.1f} s, not 10")

        # WebSocket messages: too big, of no type the session knows, text.
        for message, code, what in [
            ((2, bytes([1]) + b"\x0d\x1c" * 2048), 1009, "a 4 KB + 1 message"),
            ((2, bytes([7, 0, 0])), 1002, "an unknown type"),
            ((2, bytes([1, 0x0D])), 1002, "half a key code"),
            ((1, b"hello"), 1002, "a text message"),
        ]:
            s, rest = session(port)
            with s:
                expect_eq(close_code_after(s, rest, message), code, what)
        wait_no_children(server, 5, "sessions ended by bad messages")

        # 200 connections at once, half of them upgrades, all dropped at once.
        sockets = []
        for i in range(200):
            s = socket.create_connection(("127.0.0.1", port), 5)
            s.sendall(upgrade(port, f"http://{here}") if i % 2 == 0 else b"GET / HTTP/1.1\r\n")
            sockets.append(s)
        time.sleep(0.5)
        for s in sockets:
            s.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            s.close()
        wait_no_children(server, 10, "200 connections dropped")

        # With 512 connections still sending their requests, one more is answered at once.
        slow = []
        for _ in range(512):
            s = socket.create_connection(("127.0.0.1", port), 5)
            s.sendall(b"GET / HTTP/1.1\r\n")
            slow.append(s)
        time.sleep(0.5)
        with connect(port) as s:
            s.sendall(b"GET / HTTP/1.1\r\nHost: x\r\n\r\n")
            busy_answer(s, "a request beyond 512 pending ones")
        for s in slow:
            s.close()
        expect_eq(request(port, b"GET / HTTP/1.1\r\nHost: x\r\n\r\n"), 200, "the page after the flood")
        log = open(f"{work}/sysop.log").read().splitlines()
        if not log or any(not line.endswith("\thang-up") for line in log):
            fail("sessions that were dropped are logged as: " + repr(log[:3]))
    finally:
        server.terminate()
        expect_eq(server.wait(20), 0, "the server's end on SIGTERM")

    # A relative --log is taken from where the server was started, not from inside -C.
    os.mkdir(f"{work}/d1")
    server, port = start_server("d1", "--log=d1/sysop.log", "--max-sessions=1", cwd=work)
    try:
        s, _ = session(port)
        # No line free: the page and the upgrade are refused with a time to come back.
        for raw, what in [(b"GET / HTTP/1.1\r\nHost: x\r\n\r\n", "the page, no line free"),
                          (upgrade(port, f"http://127.0.0.1:{port}"), "an upgrade, no line free")]:
            with connect(port) as busy:
                busy.sendall(raw)
                busy_answer(busy, what)
        s.close()
        wait_no_children(server, 5, "a session dropped")
    finally:
        server.terminate()
        expect_eq(server.wait(20), 0, "the server's end on SIGTERM")
    if not os.path.exists(f"{work}/d1/sysop.log"):
        fail("a relative --log beside -C: no log where the server was started")
    subprocess.run(["rm", "-rf", work])
    print("PASS")


main()
