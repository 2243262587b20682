// SPDX-License-Identifier: GPL-2.0-or-later
// The character generator of the window: 256 glyphs of 8 x 16 pixels in code page 437
// order, 16 bytes each, top row first, the leftmost pixel in bit 7. Converted at build time
// from Debian's console font default8x16 (package console-data).
#pragma once

inline constexpr int vga_font_glyph_rows = 16;

inline constexpr unsigned char vga_font[256 * vga_font_glyph_rows] = {
#include "vga_font.inc"
};
