#!/usr/bin/env python3
"""A caller that sees the exact bytes: connects to the board, plays a script, and keeps
everything the door sends.

  caller.py PORT OUTFILE STEP...

Steps: send:TEXT (Python escapes allowed, as in send:\\r\\x00), wait:TEXT (until the bytes
received hold TEXT, as code page 437 bytes are read: latin-1), sleep:SECONDS, read:SECONDS
(keep reading that long), hangup (close at once), drain (read until the door hangs up).
OUTFILE grows as the bytes arrive. Ends with status 1 when a wait runs out (30 s).
"""
import socket
import sys
import time


def unescape(s):
    return s.encode("latin-1").decode("unicode_escape").encode("latin-1")


def main():
    port, out = int(sys.argv[1]), sys.argv[2]
    conn = socket.create_connection(("127.0.0.1", port))
    conn.settimeout(0.1)
    got = bytearray()
    status = 0
    sink = open(out, "wb")

    def pump(seconds, until=None):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if until is not None and until in got:
                return True
            try:
                b = conn.recv(65536)
            except socket.timeout:
                continue
            except ConnectionResetError:
                return until is None
            if not b:
                return until is None
            got.extend(b)
            sink.write(b)
            sink.flush()
        return until is None or until in got

    try:
        for step in sys.argv[3:]:
            verb, _, arg = step.partition(":")
            if verb == "send":
                conn.sendall(unescape(arg))
            elif verb == "wait":
                if not pump(30, unescape(arg)):
                    print("caller: waited 30s for %r" % arg, file=sys.stderr)
                    status = 1
                    break
            elif verb == "sleep":
                time.sleep(float(arg))
            elif verb == "read":
                pump(float(arg))
            elif verb == "drain":
                pump(60)
            elif verb == "hangup":
                break
            else:
                raise SystemExit("caller: unknown step " + step)
    finally:
        conn.close()
        sink.close()
    return status


if __name__ == "__main__":
    sys.exit(main())
