# SPDX-License-Identifier: GPL-2.0-or-later
"""A small terminal screen for the benchmarks: it follows the escape sequences the program
writes (cursor positions and moves, SGR colours in every mode, erase, OSC 4 palette
changes and OSC 104, cursor shape and visibility) on an 80 x 25 grid of cells, so that a
benchmark can tell from the screen itself, not from the encoding, when something appears.
Each cell holds its character and its colours as RGB."""
import re

COLUMNS, ROWS = 80, 25

# xterm's default 16 colours, in SGR order.
DEFAULT_16 = [
    (0, 0, 0), (205, 0, 0), (0, 205, 0), (205, 205, 0), (0, 0, 238), (205, 0, 205),
    (0, 205, 205), (229, 229, 229), (127, 127, 127), (255, 0, 0), (0, 255, 0),
    (255, 255, 0), (92, 92, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]


def xterm256(n):
    if n < 16:
        return ("idx", n)
    if n < 232:
        n -= 16
        steps = [0, 95, 135, 175, 215, 255]
        return (steps[n // 36], steps[(n // 6) % 6], steps[n % 6])
    v = 8 + 10 * (n - 232)
    return (v, v, v)


CSI = re.compile(rb"\x1b\[([0-9;?<=>]*)([ -/]*)([@-~])")
OSC = re.compile(rb"\x1b\]([^\x07\x1b]*)(?:\x07|\x1b\\)")


class Screen:
    def __init__(self):
        self.palette = list(DEFAULT_16)
        self.cells = [[(" ", ("idx", 7), ("idx", 0))] * COLUMNS for _ in range(ROWS)]
        self.x, self.y = 1, 1
        self.fg, self.bg = ("idx", 7), ("idx", 0)
        self.pending = b""

    def rgb(self, colour):
        return self.palette[colour[1]] if colour[0] == "idx" else colour

    def text(self, row):
        return "".join(c[0] for c in self.cells[row - 1])

    def looks(self):
        """Every cell as the eye sees it: character, text RGB, background RGB. Every blank
        glyph shows alike, and shows no text colour."""
        return tuple(tuple((" ", None, self.rgb(bg)) if ch in " \u00a0" else
                           (ch, self.rgb(fg), self.rgb(bg)) for ch, fg, bg in row)
                     for row in self.cells)

    def _sgr(self, params):
        p = [int(v) if v else 0 for v in params.split(";")] if params else [0]
        i = 0
        while i < len(p):
            v = p[i]
            if v == 0:
                self.fg, self.bg = ("idx", 7), ("idx", 0)
            elif v in (38, 48) and i + 1 < len(p) and p[i + 1] == 2:
                c = tuple(p[i + 2:i + 5])
                i += 4
                self.fg, self.bg = (c, self.bg) if v == 38 else (self.fg, c)
            elif v in (38, 48) and i + 1 < len(p) and p[i + 1] == 5:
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
                if m and int(parts[k]) < 16:
                    scale = [(1 << (4 * len(g))) - 1 for g in m.groups()]
                    self.palette[int(parts[k])] = tuple(
                        round(int(g, 16) * 255 / s) for g, s in zip(m.groups(), scale))

    def _put(self, ch):
        if self.x > COLUMNS:
            self.x = 1
            self.y = min(ROWS, self.y + 1)
        self.cells[self.y - 1][self.x - 1] = (ch, self.fg, self.bg)
        self.x += 1

    def feed(self, data):
        data = self.pending + data
        self.pending = b""
        i = 0
        while i < len(data):
            b = data[i]
            if b == 0x1B:
                m = CSI.match(data, i) or OSC.match(data, i)
                if not m:
                    self.pending = data[i:]  # a sequence split between two writes
                    return
                if m.re is OSC:
                    self._osc(m.group(1))
                else:
                    params, final = m.group(1).decode(), m.group(3)
                    nums = [int(v) if v.isdigit() else 0 for v in params.split(";")]
                    if final == b"H":
                        self.y = max(1, nums[0] or 1)
                        self.x = max(1, nums[1] if len(nums) > 1 and nums[1] else 1)
                    elif final == b"C":
                        self.x = min(COLUMNS, self.x + (nums[0] or 1))
                    elif final == b"D":
                        self.x = max(1, self.x - (nums[0] or 1))
                    elif final == b"m":
                        self._sgr(params)
                    elif final == b"J" and params == "2":
                        self.cells = [[(" ", self.fg, self.bg)] * COLUMNS for _ in range(ROWS)]
                i = m.end()
                continue
            if b == 0x0D:
                self.x = 1
            elif b == 0x0A:
                self.y = min(ROWS, self.y + 1)
            elif b == 0x08:
                self.x = max(1, self.x - 1)
            elif b >= 0x20:
                if b < 0x80:
                    self._put(chr(b))
                else:
                    n = 2 if b >= 0xC0 and b < 0xE0 else 3 if b < 0xF0 else 4
                    if i + n > len(data):
                        self.pending = data[i:]
                        return
                    self._put(data[i:i + n].decode("utf-8", "replace"))
                    i += n
                    continue
            i += 1
