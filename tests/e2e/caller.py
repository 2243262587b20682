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
import re
import socket
import sys
import time

IAC = 0xFF
CSI = re.compile(rb"\x1b\[([0-9;?<=>]*)([ -/]*)([@-~])")


class Screen:
    """Just enough of an ANSI terminal to read the text the door shows: cursor positions,
    erases and forward moves; colours are passed over. Bytes show as latin-1."""

    def __init__(self):
        self.rows = [[" "] * 80 for _ in range(25)]
        self.x = self.y = 0
        self.pending = b""
        self.telnet = b""

    def feed(self, data):
        data = self.pending + data
        self.pending = b""
        i = 0
        while i < len(data):
            b = data[i]
            if b == 0x1B:
                m = CSI.match(data, i)
                if not m:
                    if len(data) - i < 16:
                        self.pending = data[i:]
                        return
                    i += 1
                    continue
                self.control(m.group(1), m.group(2), m.group(3))
                i = m.end()
                continue
            if b == 0x0D:
                self.x = 0
            elif b == 0x0A:
                self.y = min(self.y + 1, 24)
            elif b >= 0x20:
                if self.x >= 80:
                    self.x = 0
                    self.y = min(self.y + 1, 24)
                self.rows[self.y][self.x] = bytes([b]).decode("latin-1")
                self.x += 1
            i += 1

    def control(self, params, inter, final):
        if inter:
            return
        nums = [int(p) if p.isdigit() else 0 for p in params.split(b";")] if params else []
        if final in (b"H", b"f"):
            self.y = max(1, min(25, nums[0] if nums and nums[0] else 1)) - 1
            self.x = max(1, min(80, nums[1] if len(nums) > 1 and nums[1] else 1)) - 1
        elif final == b"C":
            self.x = min(79, self.x + (nums[0] if nums and nums[0] else 1))
        elif final == b"J" and nums and nums[0] == 2:
            self.rows = [[" "] * 80 for _ in range(25)]
        elif final == b"K":
            for x in range(self.x, 80):
                self.rows[self.y][x] = " "

    def text(self):
        return "\n".join("".join(r) for r in self.rows)

    def shows(self, text):
        return any(text in "".join(r) for r in self.rows)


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


def main():
    port, out = int(sys.argv[1]), sys.argv[2]
    conn = socket.create_connection(("127.0.0.1", port))
    conn.settimeout(0.1)
    screen = Screen()
    telnet_state = ["data"]
    sink = open(out, "wb")
    status = 0

    def pump(seconds, until=None):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if until is not None and screen.shows(until):
                return True
            try:
                b = conn.recv(65536)
            except socket.timeout:
                continue
            except ConnectionResetError:
                break
            if not b:
                break
            sink.write(b)
            sink.flush()
            data = untelnet(b, telnet_state)
            received.extend(data)
            screen.feed(data)
        return until is None or screen.shows(until)

    received = bytearray()

    def pump_bytes(seconds, wanted):
        end = time.monotonic() + seconds
        while time.monotonic() < end and wanted not in received:
            try:
                b = conn.recv(65536)
            except socket.timeout:
                continue
            if not b:
                break
            sink.write(b)
            sink.flush()
            data = untelnet(b, telnet_state)
            received.extend(data)
            screen.feed(data)
        return wanted in received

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
                    sink.write(b)
                    screen.feed(untelnet(b, telnet_state))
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
                if not pump(90, arg):
                    print("caller: waited 90s for %r" % arg, file=sys.stderr)
                    status = 1
                    break
            elif verb == "expect":
                if not pump_bytes(90, unescape(arg)):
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
