// SPDX-License-Identifier: GPL-2.0-or-later
// Reading a Linux console font: PSF version 1 or 2, with the Unicode table that says which
// characters each glyph draws.
//
//   PSF1: 36 04 | mode | glyph height | glyphs (8 pixels wide, one byte a row) | table
//         mode bit 0: 512 glyphs instead of 256; bit 1 or 2: a table follows. The table
//         holds, glyph by glyph, 16-bit little-endian code points ending with FFFF;
//         FFFE starts the glyph's character sequences, which name no single character.
//   PSF2: 72 B5 4A 86 | version | header size | flags | glyph count | bytes per glyph |
//         height | width (32-bit little-endian each) | glyphs (rows padded to whole
//         bytes) | table. Flag bit 0: a table follows, glyph by glyph, in UTF-8, each
//         glyph's entry ending with FF; FE starts its sequences.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "result/result.h"

namespace fontconv {

struct PsfFont {
  int width{0};
  int height{0};
  int bytes_per_row{0};
  std::vector<std::vector<std::uint8_t>> glyphs{};  // height * bytes_per_row bytes each
  // The first glyph that draws each single character.
  std::map<char32_t, int> glyph_of{};
};

// The font, or why it could not be read.
Result<PsfFont> parse_psf(std::span<const std::uint8_t> bytes);

}  // namespace fontconv
