// SPDX-License-Identifier: GPL-2.0-or-later
// Code page 437, the IBM PC character set, as Unicode: the glyph every byte of video memory
// shows, and the way back from typed Unicode text to the byte the PC would have stored.
#pragma once

#include <cstddef>
#include <optional>

namespace cp437 {

// The glyph byte `c` shows on the PC screen. 0x00 shows as a blank (U+0020); control bytes
// 0x01-0x1F and 0x7F show their IBM glyphs (0x01 is U+263A, 0x7F is U+2302).
char32_t to_unicode(unsigned char c);

// The byte whose glyph is `u`, or nullopt when code page 437 has no such glyph (C0 controls
// included). U+0020 gives 0x20, never 0x00.
std::optional<unsigned char> from_unicode(char32_t u);

// Writes the glyph of `c` as UTF-8 to `out` (not terminated) and returns its byte count, 1 to
// 3. A table lookup: the renderer calls it for every cell it draws.
std::size_t to_utf8(unsigned char c, char out[4]);

// Whether `c` is one of the blank glyphs, 0x00, the space and 0xFF: a cell holding one shows
// only its background, whatever its text colour and blink.
constexpr bool is_blank(unsigned char c) {
  return c == 0x00 || c == 0x20 || c == 0xFF;
}

}  // namespace cp437
