#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Reads `tmux capture-pane -p -e` output on stdin and prints the colours of one cell, or of
a run of cells, as "fg/bg" where each is "r,g,b" (truecolor), "idx:N" or "default".

    screen_cells.py ROW COLUMN [LAST_COLUMN]

With a range, prints the colours once if every cell has the same, else "mixed". A blank
shows no text colour, so only its background counts."""
import re
import sys

SGR = re.compile(r"\x1b\[([0-9;]*)m")


def cells(text):
    fg, bg = "default", "default"
    rows = []
    for line in text.split("\n"):
        row = []
        pos = 0
        while pos < len(line):
            m = SGR.match(line, pos)
            if m:
                params = [int(p) if p else 0 for p in m.group(1).split(";")]
                i = 0
                while i < len(params):
                    p = params[i]
                    if p == 0:
                        fg, bg = "default", "default"
                    elif p in (38, 48) and i + 1 < len(params) and params[i + 1] == 2:
                        value = ",".join(str(v) for v in params[i + 2:i + 5])
                        fg, bg = (value, bg) if p == 38 else (fg, value)
                        i += 4
                    elif p in (38, 48) and i + 1 < len(params) and params[i + 1] == 5:
                        value = "idx:%d" % params[i + 2]
                        fg, bg = (value, bg) if p == 38 else (fg, value)
                        i += 2
                    elif 30 <= p <= 37 or 90 <= p <= 97:
                        fg = "idx:%d" % (p - 30 if p < 90 else p - 82)
                    elif 40 <= p <= 47 or 100 <= p <= 107:
                        bg = "idx:%d" % (p - 40 if p < 100 else p - 92)
                    elif p == 39:
                        fg = "default"
                    elif p == 49:
                        bg = "default"
                    i += 1
                pos = m.end()
                continue
            row.append((line[pos], fg, bg))
            pos += 1
        rows.append(row)
    return rows


def main():
    row, first = int(sys.argv[1]), int(sys.argv[2])
    last = int(sys.argv[3]) if len(sys.argv) > 3 else first
    grid = cells(sys.stdin.read())
    line = grid[row - 1] if row - 1 < len(grid) else []
    fgs, bgs = set(), set()
    for col in range(first, last + 1):
        if col - 1 >= len(line):
            bgs.add("none")
            continue
        ch, fg, bg = line[col - 1]
        if ch != " ":
            fgs.add(fg)
        bgs.add(bg)
    if len(fgs) > 1 or len(bgs) != 1:
        print("mixed")
    else:
        print("%s/%s" % (fgs.pop() if fgs else "any", bgs.pop()))


main()
