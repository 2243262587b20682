#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""A caller that sees the exact bytes: connects to the board, plays a script, and keeps
everything the door sends.

  caller.py PORT OUTFILE STEP...

Steps: send:TEXT (Python escapes allowed, as in send:\\r\\x00), wait:TEXT (until a row of
the caller's 80 x 25 screen shows TEXT), expect:BYTES (until the bytes received hold BYTES,
escapes allowed), sleep:SECONDS, read:SECONDS (keep reading that long), flood:MB:SECONDS
(send up to MB megabytes of typing, as fast as the door takes them, for at most SECONDS,
reading all the while; OUTFILE.flood gets the bytes the door took), shut (no more sending,
but reading goes on), hangup (close at once), drain (read until the door hangs up). OUTFILE
grows as the bytes arrive, and OUTFILE.screen holds the last screen. Ends with status 1 when
a wait runs out (90 s).
"""
import os
import socket
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from terminal_screen import IMMEDIATE, Screen  # noqa: E402

IAC = 0xFF


def unescape(s):
    return s.encode("latin-1").decode("unicode_escape").encode("latin-1")


def untelnet(data, state):
    """The data bytes of what a telnet peer sent (commands dropped, IAC IAC one 0xFF)."""
    out = bytearray()
    for b in data:
        if state[0] == "iac":
            state[0] = "data" if b in (IAC,) or b < 0xFA else ("sb" if b == 0xFA else "opt")
            if b == IAC:
                out.append(IAC)
        elif state[0] == "opt":
            state[0] = "data"
        elif state[0] == "sb":
            state[0] = "sbiac" if b == IAC else "sb"
        elif state[0] == "sbiac":
            state[0] = "data" if b == 0xF0 else "sb"
        elif b == IAC:
            state[0] = "iac"
        else:
            out.append(b)
    return bytes(out)


def board_terminal():
    """The caller's terminal, as a board's callers have it: a glyph a byte (code page 437),
    wrapping the moment a row's last column is written."""
    return Screen(utf8=False, wrap=IMMEDIATE)


def main():
    port, out = int(sys.argv[1]), sys.argv[2]
    conn = socket.create_connection(("127.0.0.1", port))
    conn.settimeout(0.1)
    screen = board_terminal()
    telnet_state = ["data"]
    sink = open(out, "wb")
    received = bytearray()
    status = 0

    def take(b):
        sink.write(b)
        sink.flush()
        data = untelnet(b, telnet_state)
        received.extend(data)
        screen.feed(data)

    def pump(seconds, done=lambda: False):
        """Reads for `seconds`, until the door hangs up or until `done()`; answers done()."""
        end = time.monotonic() + seconds
        while time.monotonic() < end and not done():
            try:
                b = conn.recv(65536)
            except socket.timeout:
                continue
            except ConnectionResetError:
                break
            if not b:
                break
            take(b)
        return done()

    def flood(megabytes, seconds):
        chunk = b"a" * 65536
        left, sent = int(megabytes * 1024 * 1024), 0
        end = time.monotonic() + seconds
        conn.setblocking(False)
        while left > 0 and time.monotonic() < end:
            try:
                n = conn.send(chunk[:left])
                sent += n
                left -= n
            except BlockingIOError:
                time.sleep(0.01)
            try:
                b = conn.recv(65536)
                if b:
                    take(b)
            except BlockingIOError:
                pass
        conn.settimeout(0.1)
        with open(out + ".flood", "w") as f:
            f.write("%d\n" % sent)

    try:
        for step in sys.argv[3:]:
            verb, _, arg = step.partition(":")
            if verb == "send":
                conn.sendall(unescape(arg))
            elif verb == "wait":
                if not pump(90, lambda: screen.shows(arg)):
                    print("caller: waited 90s for %r" % arg, file=sys.stderr)
                    status = 1
                    break
            elif verb == "expect":
                wanted = unescape(arg)
                if not pump(90, lambda: wanted in received):
                    print("caller: waited 90s for bytes %r" % arg, file=sys.stderr)
                    status = 1
                    break
            elif verb == "flood":
                mb, _, secs = arg.partition(":")
                flood(float(mb), float(secs))
            elif verb == "shut":
                conn.shutdown(socket.SHUT_WR)
            elif verb == "sleep":
                time.sleep(float(arg))
            elif verb == "read":
                pump(float(arg))
            elif verb == "drain":
                pump(120)
            elif verb == "hangup":
                break
            else:
                raise SystemExit("caller: unknown step " + step)
    finally:
        conn.close()
        sink.close()
        with open(out + ".screen", "w", encoding="latin-1") as f:
            f.write(screen.text() + "\n")
    return status


if __name__ == "__main__":
    sys.exit(main())
