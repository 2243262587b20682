// SPDX-License-Identifier: GPL-2.0-or-later
#include "fontconv/cp437_font.h"

#include <cstdio>

#include "console/cp437.h"
#include "fontconv/vga_glyphs.h"

namespace fontconv {

// Fills the 4,096-byte table in two passes: each code page byte looks up its character in the
// font's Unicode map and copies that glyph's rows, then the glyphs from vga_glyphs overwrite
// theirs. The second pass must come last, or the console font's rows would win.
Cp437Font cp437_font(const PsfFont& font) {
  Cp437Font out{};
  if (font.width != glyph_width || font.height != glyph_height) {
    out.problems.push_back("glyphs are " + std::to_string(font.width) + " x " +
                           std::to_string(font.height) + ", expected 8 x 16");
    return out;
  }
  for (int c = 0; c < 256; ++c) {
    const char32_t u = cp437::to_unicode(static_cast<unsigned char>(c));
    const auto found = font.glyph_of.find(u);
    if (found == font.glyph_of.end()) {
      char what[64];
      std::snprintf(what, sizeof what, "byte 0x%02X (U+%04X) has no glyph", c,
                    static_cast<unsigned>(u));
      out.problems.emplace_back(what);
      continue;
    }
    const std::vector<std::uint8_t>& glyph = font.glyphs[static_cast<std::size_t>(found->second)];
    // Byte 0x41 (65) fills table bytes 1040 to 1055.
    for (int row = 0; row < glyph_height; ++row)
      out.table[static_cast<std::size_t>(c * glyph_height + row)] = glyph[row];
  }
  // A replacement clears no problem noted above: a byte the font lacks stays reported.
  for (const VgaGlyph& vga : vga_glyphs())
    for (int row = 0; row < glyph_height; ++row)
      out.table[static_cast<std::size_t>(vga.byte * glyph_height + row)] =
          vga.rows[static_cast<std::size_t>(row)];
  return out;
}

}  // namespace fontconv
