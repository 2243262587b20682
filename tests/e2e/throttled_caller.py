# SPDX-License-Identifier: GPL-2.0-or-later
"""A door caller on a slow line: he takes the door's bytes no faster than his baud rate
allows (ten bits a byte), through a small receive buffer, as a modem would hand them on.
He waits at the menu until the line is quiet, picks its last item and times the farewell
as he sees it.

  throttled_caller.py PORT BAUD [OUTFILE]

Prints one line: "title_ms T fade_ms F bytes B", where T runs from his Enter to the
farewell title's first letter on his screen, F from the first byte after his Enter (the
fade's first step) to that letter, and B counts the bytes in between. He then reads on at
his rate until the door hangs up. OUTFILE, if given, keeps every byte he was sent, and
OUTFILE.screen his last screen. Ends with status 1 when something does not show within 90 s.
"""
import os
import socket
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from caller import board_terminal, untelnet  # noqa: E402

RECEIVE_BUFFER = 4096
STEP_S = 0.005  # how often he looks at the line
QUIET_S = 0.5  # a line this long without a byte has caught up


class Line:
    def __init__(self, port, baud, sink):
        self.conn = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        # Set before connecting, so that the window he offers is this small from the start.
        self.conn.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, RECEIVE_BUFFER)
        self.conn.connect(("127.0.0.1", port))
        self.conn.setblocking(False)
        self.bytes_per_s = baud / 10
        self.started = time.monotonic()
        self.taken = 0
        self.screen = board_terminal()
        self.telnet = ["data"]
        self.sink = sink
        self.last_byte = self.started
        self.closed = False

    def step(self):
        """Takes what the line has carried since the last look; answers the bytes."""
        time.sleep(STEP_S)
        now = time.monotonic()
        allowed = int((now - self.started) * self.bytes_per_s) - self.taken
        if allowed <= 0 or self.closed:
            return b""
        try:
            data = self.conn.recv(allowed)
        except BlockingIOError:
            # Nothing waiting: the line was idle, and an idle line saves up no bytes.
            self.taken = int((now - self.started) * self.bytes_per_s)
            return b""
        if not data:
            self.closed = True
            return b""
        # What the line could have carried beyond what was waiting is not saved up either.
        self.taken += len(data) if len(data) == allowed else allowed
        self.last_byte = now
        if self.sink:
            self.sink.write(data)
        self.screen.feed(untelnet(data, self.telnet))
        return data

    def until(self, done, what):
        limit = time.monotonic() + 90
        while not done():
            if time.monotonic() > limit or (self.closed and not done()):
                raise SystemExit("throttled_caller: waited in vain for " + what)
            self.step()

    def quiet(self, since):
        # Until nothing has come for a while, counted from `since` at the earliest.
        self.until(lambda: time.monotonic() - max(self.last_byte, since) >= QUIET_S,
                   "a quiet line")


def title_begun(screen):
    # The farewell's first sweep step: the title's first letter alone on a cleared screen.
    return screen.row(1) == "K" + " " * 79


def main():
    port, baud = int(sys.argv[1]), int(sys.argv[2])
    sink = open(sys.argv[3], "wb") if len(sys.argv) > 3 else None
    line = Line(port, baud, sink)
    line.until(lambda: line.screen.shows("EyE am done!"), "the menu")
    line.quiet(time.monotonic())
    line.conn.sendall(b"\x1b[A")  # from the first item up to the last one
    line.quiet(time.monotonic())
    enter = time.monotonic()
    line.conn.sendall(b"\r")
    first = None
    count = 0
    limit = enter + 90
    while not title_begun(line.screen):
        if time.monotonic() > limit or line.closed:
            raise SystemExit("throttled_caller: the farewell title never showed")
        data = line.step()
        if data and first is None:
            first = line.last_byte
        count += len(data)
    seen = line.last_byte
    print("title_ms %.0f fade_ms %.0f bytes %d" %
          (1000 * (seen - enter), 1000 * (seen - first), count), flush=True)
    line.until(lambda: line.closed, "the door's hang-up")
    line.conn.close()
    if sink:
        sink.close()
        with open(sys.argv[3] + ".screen", "w", encoding="latin-1") as f:
            f.write(line.screen.text() + "\n")


if __name__ == "__main__":
    main()
