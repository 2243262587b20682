// SPDX-License-Identifier: GPL-2.0-or-later
// Reading the background screen's text source (.art).
//
// The source is UTF-8 text in three blocks, each a header line and 24 rows, one row per
// screen row, top to bottom:
//
//   [glyphs]       each row: '|', 80 characters, '|'. Every character is the Unicode form
//                  of a code page 437 glyph (a space, '█', '▄', '░', '╔', ...).
//   [foreground]   each row: '|', 80 hex digits, '|': the text colour of each cell, 0-F.
//   [background]   each row: '|', 80 hex digits, '|': the background colour of each cell,
//                  0-7, or 8-F for the same colour 0-7 blinking.
//
// The bars keep trailing blanks visible and line the three blocks up column for column.
// Lines that start with '#' are comments; empty lines are skipped; a trailing '\r' is
// ignored. Blocks may come in any order, each exactly once.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "artconv/screen.h"
#include "common/problem.h"

namespace artconv {

struct ParsedArt {
  Screen screen{};
  std::array<int, screen_rows> glyph_row_line{};  // source line of each glyph row, 0 if absent
  std::vector<tools::Problem> problems;           // empty when the source is well formed
};

ParsedArt parse_art(std::string_view source);

}  // namespace artconv
