// SPDX-License-Identifier: GPL-2.0-or-later
// The glyphs where Debian's default8x16 differs from the VGA's own ROM font: the converter
// puts the VGA's in their place. Each is named, with what differs, so that the font's record
// can say what was changed.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace fontconv {

struct VgaGlyph {
  unsigned char byte{0};
  std::string_view what;  // what the VGA's glyph has that the console font's has not
  std::array<std::uint8_t, 16> rows{};
};

// The VGA's glyphs that replace the console font's, in byte order.
std::span<const VgaGlyph> vga_glyphs();

}  // namespace fontconv
