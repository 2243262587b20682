// SPDX-License-Identifier: GPL-2.0-or-later
// A console font as the VGA's character generator holds it: 256 glyphs of 8 x 16 pixels in
// code page 437 order, 16 bytes each, top row first, the leftmost pixel in bit 7.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "fontconv/psf.h"

namespace fontconv {

inline constexpr int glyph_width = 8;
inline constexpr int glyph_height = 16;
inline constexpr std::size_t table_bytes = 256 * glyph_height;

struct Cp437Font {
  std::array<std::uint8_t, table_bytes> table{};
  std::vector<std::string> problems{};  // empty when every byte found its glyph
};

// Each byte of code page 437 takes the glyph that the font's Unicode table gives for the
// byte's character (cp437::to_unicode), but for the few where the VGA's own glyph is known to
// differ (vga_glyphs.h), which take the VGA's. A font of another size, or one that lacks a
// character, is refused with every missing byte named.
Cp437Font cp437_font(const PsfFont& font);

}  // namespace fontconv
