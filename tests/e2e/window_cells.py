#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Reads a screenshot of the window (an XWD file, as `xwd -id WINDOW` writes it) and reads
the VGA text screen back out of its pixels, cell by cell, with the program's own font.

    window_cells.py SHOT FONT text              the 25 rows as text (UTF-8)
    window_cells.py SHOT FONT colours ROW FROM [TO]
                                                "r,g,b/r,g,b" (text/background) of those
                                                cells, once if every cell has the same, else
                                                "mixed"; a blank shows no text colour, so
                                                only its background counts
    window_cells.py SHOT FONT png OUT           the screenshot as a PNG file, to look at
    window_cells.py SHOT FONT pixel X Y         "r,g,b" of one pixel of the window
    window_cells.py SHOT FONT placed REFERENCE  where the picture of REFERENCE (a shot of a
                                                window just its size) stands in SHOT:
                                                "X,Y scale K", every other pixel black;
                                                or "nowhere"

FONT is the character generator the build made (256 glyphs of 16 bytes). A cell is read as
the glyph whose pixels it shows in two colours; a cell in one colour is a blank. A cell that
matches no glyph (a blinking cursor across it aside) reads as '?'."""
import array
import signal
import struct
import sys
import zlib

COLUMNS, ROWS, CELL_W, CELL_H = 80, 25, 9, 16
PICTURE_W, PICTURE_H = COLUMNS * CELL_W, ROWS * CELL_H
CURSOR_LINES = (13, 14)
# The eight background colours of the default palette (attribute bits 4-6).
BACKGROUNDS = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA}


def read_xwd(path):
    """(width, height, pixels): pixels a flat array of 0xRRGGBB values, row by row."""
    data = open(path, "rb").read()
    fields = struct.unpack(">25I", data[:100])
    header_size, width, height = fields[0], fields[4], fields[5]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    masks, ncolors = fields[14:17], fields[19]
    if bits_per_pixel != 32 or masks != (0xFF0000, 0xFF00, 0xFF):
        sys.exit(f"{path}: not 32-bit pixels in red, green, blue order")
    start = header_size + ncolors * 12
    pixels = array.array("I")
    for y in range(height):
        row = array.array("I", data[start + y * bytes_per_line:start + y * bytes_per_line + 4 * width])
        if (byte_order == 0) != (sys.byteorder == "little"):
            row.byteswap()
        pixels.extend(row)
    return width, height, array.array("I", (p & 0xFFFFFF for p in pixels))


def read_xwd_pixel(path, x, y):
    """One pixel, read in place: a quick look at many screenshots."""
    with open(path, "rb") as f:
        fields = struct.unpack(">25I", f.read(100))
        header_size, byte_order, bytes_per_line, ncolors = fields[0], fields[7], fields[12], fields[19]
        masks = fields[14:17]
        f.seek(header_size + ncolors * 12 + y * bytes_per_line + 4 * x)
        (p,) = struct.unpack("<I" if byte_order == 0 else ">I", f.read(4))
    return tuple((p & m) >> ((m & -m).bit_length() - 1) for m in masks)


def picture(width, height, pixels):
    """The 720 x 400 picture, row by row: one window pixel for each picture pixel."""
    scale = width // PICTURE_W
    if scale < 1 or width != PICTURE_W * scale or height != PICTURE_H * scale:
        sys.exit(f"a window of {width} x {height} is no whole scale of {PICTURE_W} x {PICTURE_H}")
    return [pixels[y * scale * width:(y * scale + 1) * width:scale] for y in range(PICTURE_H)]


def glyph_order():
    """Printable ASCII first, so that a cell two glyphs could draw reads as the letter."""
    return list(range(0x20, 0x7F)) + list(range(0x80, 0x100)) + list(range(0x01, 0x20)) + [0x7F]


ORDER = glyph_order()


def glyph_index(font):
    index = {}
    for ch in ORDER:
        rows = tuple(font[ch * CELL_H:(ch + 1) * CELL_H])
        joins = 0xC0 <= ch <= 0xDF
        key = tuple((r << 1) | (r & 1 if joins else 0) for r in rows)  # nine columns a line
        index.setdefault(key, ch)
    return index


def read_cell(pic, index, column, row):
    """(character, text colour or None, background)."""
    x0, y0 = (column - 1) * CELL_W, (row - 1) * CELL_H
    cell = [pic[y0 + line][x0:x0 + CELL_W] for line in range(CELL_H)]
    colours = sorted({p for line in cell for p in line})
    if len(colours) == 1:
        return " ", None, colours[0]
    if len(colours) > 2:
        return "?", None, None
    found = []
    for ink, paper in ((colours[0], colours[1]), (colours[1], colours[0])):
        lines = [sum(1 << (8 - x) for x in range(CELL_W) if line[x] == ink) for line in cell]
        ch = index.get(tuple(lines))
        if ch is None:
            # The cursor's underline, in the text colour, may lie across the glyph.
            for key, candidate in index.items():
                if all(key[i] == lines[i] for i in range(CELL_H) if i not in CURSOR_LINES):
                    ch = candidate
                    break
        if ch is not None:
            found.append((ORDER.index(ch), ch, ink, paper))
    if not found:
        return "?", None, None
    # Two glyphs may draw the same pixels with the colours swapped (the half blocks): the one
    # whose background the default palette can show as a background wins, then the one
    # earlier in the search order.
    _, _, ch, ink, paper = min((paper not in BACKGROUNDS, order, ch, ink, paper)
                               for order, ch, ink, paper in found)
    return bytes([ch]).decode("cp437") if ch >= 0x20 else "?", ink, paper


def write_png(path, width, height, pixels):
    raw = b"".join(b"\x00" + bytes(c for p in pixels[y * width:(y + 1) * width]
                                    for c in (p >> 16, (p >> 8) & 0xFF, p & 0xFF))
                   for y in range(height))

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))
    open(path, "wb").write(png)


def rgb(c):
    if isinstance(c, int):
        c = (c >> 16, (c >> 8) & 0xFF, c & 0xFF)
    return ",".join(str(v) for v in c)


def placed(width, height, pixels, ref_w, ref_h, ref):
    """Where the reference picture stands, scaled by a whole number, in a shot that is black
    around it: the box of what is not black, checked pixel by pixel."""
    lit = [i for i, p in enumerate(pixels) if p != 0]
    if not lit:
        return "nowhere"
    xs = {i % width for i in lit}
    x0, x1 = min(xs), max(xs) + 1
    y0, y1 = lit[0] // width, lit[-1] // width + 1
    # The picture's own edges may be black: the box of what is lit is then the picture's box
    # or a little less, and the scale and offset come from the reference's lit box.
    ref_lit = [i for i, p in enumerate(ref) if p != 0]
    rxs = {i % ref_w for i in ref_lit}
    rx0, ry0 = min(rxs), ref_lit[0] // ref_w
    rw, rh = max(rxs) + 1 - rx0, ref_lit[-1] // ref_w + 1 - ry0
    k = (x1 - x0) // rw if rw else 0
    if k < 1 or x1 - x0 != rw * k or y1 - y0 != rh * k:
        return "nowhere"
    left, top = x0 - rx0 * k, y0 - ry0 * k
    if left < 0 or top < 0 or left + ref_w * k > width or top + ref_h * k > height:
        return "nowhere"
    for y in range(height):
        for x in range(width):
            inside = left <= x < left + ref_w * k and top <= y < top + ref_h * k
            want = ref[((y - top) // k) * ref_w + (x - left) // k] if inside else 0
            if pixels[y * width + x] != want:
                return "nowhere"
    return f"{left},{top} scale {k}"


def main():
    shot, font_path, what = sys.argv[1], sys.argv[2], sys.argv[3]
    if what == "pixel":
        print(rgb(read_xwd_pixel(shot, int(sys.argv[4]), int(sys.argv[5]))))
        return
    width, height, pixels = read_xwd(shot)
    if what == "png":
        write_png(sys.argv[4], width, height, pixels)
        return
    if what == "placed":
        print(placed(width, height, pixels, *read_xwd(sys.argv[4])))
        return
    pic = picture(width, height, pixels)
    index = glyph_index(open(font_path, "rb").read())
    if what == "text":
        for row in range(1, ROWS + 1):
            print("".join(read_cell(pic, index, c, row)[0] for c in range(1, COLUMNS + 1)).rstrip())
    elif what == "colours":
        row, first = int(sys.argv[4]), int(sys.argv[5])
        last = int(sys.argv[6]) if len(sys.argv) > 6 else first
        seen = set()
        for column in range(first, last + 1):
            ch, ink, paper = read_cell(pic, index, column, row)
            seen.add(("-" if ink is None else rgb(ink), rgb(paper)))
        inks = {i for i, _ in seen if i != "-"}
        papers = {p for _, p in seen}
        if len(inks) > 1 or len(papers) > 1:
            print("mixed")
        else:
            print(f"{inks.pop() if inks else '-'}/{papers.pop()}")
    else:
        sys.exit(f"unknown request {what}")


if __name__ == "__main__":
    signal.signal(signal.SIGPIPE, signal.SIG_DFL)  # a reader that has seen enough may go
    main()
