# SPDX-License-Identifier: GPL-2.0-or-later
"""The terminal on the far side of the program, for the end-to-end tests and the benchmarks:
it takes the bytes the program or the door writes (cursor positions and moves, CR, LF, BS,
SGR colours in every mode, erases of the screen and of the line, inserted blanks, OSC 4
palette changes and OSC 104) and keeps the 80 x 25 cells it would show, so that a test or a
benchmark can tell from the screen itself, not from the encoding, what is shown and when.
Each cell holds its character and its colours (an index into the palette, or RGB).

It wraps either of the two ways terminals do, as tests/support/terminal_model.h does for
the unit tests: a VT terminal (xterm, tmux) moves to the next row when a glyph comes after
the last column was written; a BBS terminal (CTerm, ANSI.SYS) moves the moment the last
column is written, and takes the cursor home when it erases the screen. A move down from
the bottom row scrolls the screen. Bold makes the eight dark colours bright, as on a
board's terminal. Glyphs are UTF-8, or one byte each shown as Latin-1 (code page 437 as a
board sends it)."""
import re

COLUMNS, ROWS = 80, 25
DEFERRED, IMMEDIATE = "deferred", "immediate"  # the VT wrap and the BBS wrap

# xterm's default 16 colours, in SGR order.
DEFAULT_16 = [
    (0, 0, 0), (205, 0, 0), (0, 205, 0), (205, 205, 0), (0, 0, 238), (205, 0, 205),
    (0, 205, 205), (229, 229, 229), (127, 127, 127), (255, 0, 0), (0, 255, 0),
    (255, 255, 0), (92, 92, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
FG, BG = ("idx", 7), ("idx", 0)

# A CSI sequence, complete or not yet: parameters, intermediates, and the final byte
# (empty while the data ends before it).
CSI = re.compile(rb"\x1b\[([0-?]*)([ -/]*)([@-~]?)")
# An OSC string ended by BEL or ST, or its start while the data ends before its end.
OSC = re.compile(rb"\x1b\]([^\x07\x1b]*)(\x07|\x1b\\|\x1b?\Z)")
# Any other escape: intermediates and a final byte (ESC 7, ESC ( B ...).
ESC = re.compile(rb"\x1b[ -/]*([0-~]?)")


def xterm256(n):
    if n < 16:
        return ("idx", n)
    if n < 232:
        n -= 16
        steps = [0, 95, 135, 175, 215, 255]
        return (steps[n // 36], steps[(n // 6) % 6], steps[n % 6])
    v = 8 + 10 * (n - 232)
    return (v, v, v)


class Screen:
    def __init__(self, utf8=True, wrap=DEFERRED):
        self.utf8, self.wrap = utf8, wrap
        self.palette = list(DEFAULT_16)
        self.fg, self.bg, self.bold = FG, BG, False
        self.cells = [[self._blank()] * COLUMNS for _ in range(ROWS)]
        self.x, self.y = 1, 1  # x is one past the last column while a VT wrap waits
        self.pending = b""  # a sequence or a character split between two writes

    def rgb(self, colour):
        return self.palette[colour[1]] if colour[0] == "idx" else colour

    def row(self, n):
        """Row `n` (from 1) as text."""
        return "".join(c[0] for c in self.cells[n - 1])

    def text(self):
        """The whole screen as text, a line a row."""
        return "\n".join(self.row(n) for n in range(1, ROWS + 1))

    def shows(self, text):
        return any(text in self.row(n) for n in range(1, ROWS + 1))

    def looks(self):
        """Every cell as the eye sees it: character, text RGB, background RGB. Every blank
        glyph shows alike, and shows no text colour."""
        return tuple(tuple((" ", None, self.rgb(bg)) if ch in " \u00a0" else
                           (ch, self.rgb(fg), self.rgb(bg)) for ch, fg, bg in row)
                     for row in self.cells)

    def feed(self, data):
        data = self.pending + data
        self.pending = b""
        i = 0
        while i < len(data):
            b = data[i]
            if b == 0x1B:
                end = self._escape(data, i)
                if end is None:
                    self.pending = data[i:]
                    return
                i = end
                continue
            n = 1
            if b == 0x0D:
                self.x = 1
            elif b == 0x0A:
                self._line_feed()
            elif b == 0x08:
                self.x = max(1, min(COLUMNS, self.x) - 1)
            elif b >= 0xC0 and self.utf8:
                n = 2 if b < 0xE0 else 3 if b < 0xF0 else 4
                if i + n > len(data):
                    self.pending = data[i:]
                    return
                self._put(data[i:i + n].decode("utf-8", "replace"))
            elif b >= 0x20 and b != 0x7F:
                self._put(chr(b))  # ASCII, or a byte of code page 437 shown as Latin-1
            i += n

    def _escape(self, data, i):
        """Acts on the escape at `i`; answers where the data goes on, or None while the
        escape is not complete."""
        m = CSI.match(data, i) or OSC.match(data, i) or ESC.match(data, i)
        done = m.group(2) in (b"\x07", b"\x1b\\") if m.re is OSC else m.group(m.lastindex)
        if not done:
            return None if m.end() == len(data) else m.end()  # cut short, or no escape at all
        if m.re is OSC:
            self._osc(m.group(1))
        elif m.re is CSI and not m.group(2):
            self._csi(m.group(1).decode(), m.group(3))
        return m.end()

    def _csi(self, params, final):
        nums = [int(v) if v.isdigit() else 0 for v in params.split(";")]

        def arg(k, default):
            return nums[k] if k < len(nums) and nums[k] else default

        if final in (b"H", b"f"):
            self.y = min(ROWS, arg(0, 1))
            self.x = min(COLUMNS, arg(1, 1))
        elif final == b"C":
            self.x = min(COLUMNS, self.x + arg(0, 1))
        elif final == b"D":
            self.x = max(1, min(COLUMNS, self.x) - arg(0, 1))
        elif final == b"m":
            self._sgr([int(v) if v.isdigit() else 0 for v in params.split(";")])
        elif final == b"J" and params == "2":
            self.cells = [[self._blank()] * COLUMNS for _ in range(ROWS)]
            if self.wrap == IMMEDIATE:
                self.x = self.y = 1
        elif final == b"K" and params in ("", "0", "1", "2"):
            self.x = min(COLUMNS, self.x)
            first, last = {"": (self.x, COLUMNS), "0": (self.x, COLUMNS),
                           "1": (1, self.x), "2": (1, COLUMNS)}[params]
            self.cells[self.y - 1][first - 1:last] = [self._blank()] * (last - first + 1)
        elif final == b"@":
            self.x = min(COLUMNS, self.x)
            n = min(arg(0, 1), COLUMNS - self.x + 1)
            row = self.cells[self.y - 1]
            row[self.x - 1:] = ([self._blank()] * n + row[self.x - 1:])[:COLUMNS - self.x + 1]

    def _sgr(self, p):
        i = 0
        while i < len(p):
            v = p[i]
            if v == 0:
                self.fg, self.bg, self.bold = FG, BG, False
            elif v in (1, 22):
                self.bold = v == 1
            elif v in (38, 48) and i + 4 < len(p) and p[i + 1] == 2:
                c = tuple(p[i + 2:i + 5])
                i += 4
                self.fg, self.bg = (c, self.bg) if v == 38 else (self.fg, c)
            elif v in (38, 48) and i + 2 < len(p) and p[i + 1] == 5:
                c = xterm256(p[i + 2])
                i += 2
                self.fg, self.bg = (c, self.bg) if v == 38 else (self.fg, c)
            elif 30 <= v <= 37 or 90 <= v <= 97:
                self.fg = ("idx", v - 30 if v < 90 else v - 82)
            elif 40 <= v <= 47 or 100 <= v <= 107:
                self.bg = ("idx", v - 40 if v < 100 else v - 92)
            i += 1

    def _osc(self, body):
        parts = body.split(b";")
        if parts[0] == b"104":
            self.palette = list(DEFAULT_16)
        elif parts[0] == b"4":
            for k in range(1, len(parts) - 1, 2):
                m = re.fullmatch(rb"rgb:([0-9a-fA-F]+)/([0-9a-fA-F]+)/([0-9a-fA-F]+)", parts[k + 1])
                if m and parts[k].isdigit() and int(parts[k]) < 16:
                    scale = [(1 << (4 * len(g))) - 1 for g in m.groups()]
                    self.palette[int(parts[k])] = tuple(
                        round(int(g, 16) * 255 / s) for g, s in zip(m.groups(), scale))

    def _blank(self):
        return (" ", self.fg, self.bg)

    def _line_feed(self):
        if self.y < ROWS:
            self.y += 1
        else:
            self.cells = self.cells[1:] + [[self._blank()] * COLUMNS]

    def _put(self, ch):
        if self.x > COLUMNS:  # the wrap waited for this glyph
            self.x = 1
            self._line_feed()
        fg = self.fg
        if self.bold and fg[0] == "idx" and fg[1] < 8:
            fg = ("idx", fg[1] + 8)
        self.cells[self.y - 1][self.x - 1] = (ch, fg, self.bg)
        self.x += 1
        if self.wrap == IMMEDIATE and self.x > COLUMNS:
            self.x = 1
            self._line_feed()
