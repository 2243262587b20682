#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Holds ansilove's picture of the door's bytes against the window's picture of the same
screen, cell by cell: each cell's colours, its background alone where it shows one colour.
Glyph shapes are not compared, since ansilove draws with a font of its own.

    ansilove_cells.py PNG XWD

PNG is what ansilove wrote (a palette picture of 8 x 16 pixel cells), XWD a screenshot of
the window (window_cells.py reads it). Prints the picture's size in cells and every cell that
differs; exits with status 1 when the sizes or any cell differ."""
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import window_cells  # noqa: E402

ANSI_W, ANSI_H = 8, 16


def read_palette_png(path):
    """(width, height, rows of (r, g, b)) of a palette PNG, as libgd writes them."""
    data = open(path, "rb").read()
    pos, idat, palette = 8, b"", []
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour_type = struct.unpack(">IIBB", body[:10])
        elif kind == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    if colour_type != 3:
        sys.exit(f"{path}: not a palette PNG")
    raw = zlib.decompress(idat)
    stride = (width * depth + 7) // 8
    rows, previous = [], bytearray(stride)
    for y in range(height):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 1] if i else 0
            b, c = previous[i], previous[i - 1] if i else 0
            if f == 1:
                line[i] = (line[i] + a) & 0xFF
            elif f == 2:
                line[i] = (line[i] + b) & 0xFF
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        per_byte = 8 // depth
        indices = [(line[x // per_byte] >> (8 - depth * (x % per_byte + 1))) & ((1 << depth) - 1)
                   for x in range(width)]
        rows.append([palette[i] for i in indices])
        previous = line
    return width, height, rows


def looks(pixels):
    """A cell's colours: its background alone where it shows one colour, else both, the
    commoner one first (the background)."""
    counts = {}
    for p in pixels:
        counts[p] = counts.get(p, 0) + 1
    return tuple(sorted(counts, key=lambda p: -counts[p])[:2])


def main():
    width, height, ansi = read_palette_png(sys.argv[1])
    columns, rows = width // ANSI_W, height // ANSI_H
    print(f"ansilove: {columns} x {rows} cells")
    if (columns, rows) != (80, 25):
        return 1
    w, h, pixels = window_cells.read_xwd(sys.argv[2])
    pic = window_cells.picture(w, h, pixels)
    rgb = lambda p: ((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF)
    differ = 0
    for row in range(rows):
        for col in range(columns):
            a = looks([ansi[row * ANSI_H + y][col * ANSI_W + x]
                       for y in range(ANSI_H) for x in range(ANSI_W)])
            # The window's ninth column repeats the eighth or shows the background: the
            # first eight are the cell's glyph.
            v = looks([rgb(pic[row * 16 + y][col * 9 + x]) for y in range(16) for x in range(8)])
            if set(a) != set(v) or a[0] != v[0]:
                differ += 1
                if differ <= 10:
                    print(f"row {row + 1} column {col + 1}: ansilove {a}, window {v}")
    print(f"{differ} cells differ")
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main())
