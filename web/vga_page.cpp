// SPDX-License-Identifier: GPL-2.0-or-later
// The page's VGA, compiled for the browser: it applies the session's frames with the
// session's own reader of them and paints the picture with the window's own code, so that
// the canvas shows what the window would, pixel for pixel; the screen's text, for screen
// readers, is read with the terminal's own code page 437. The script around it only moves
// bytes between the socket, this module's memory, the canvas and the page's text.
#include <cstdint>

#include "console/cp437.h"
#include "console/vga_picture.h"
#include "console/web/web_frame.h"
#include "vga_font.h"

namespace {

// The largest frame the session sends: every DAC entry and every cell, with room to spare.
constexpr std::size_t inbox_bytes = 16 * 1024;

web::Shown shown;
std::uint8_t inbox[inbox_bytes];
std::uint32_t argb[vga::picture_width * vga::picture_height];
// The canvas takes red, green, blue, alpha in that order in memory.
std::uint32_t rgba[vga::picture_width * vga::picture_height];
// The screen's text: each row's glyphs in UTF-8 (3 bytes at most), a line feed after each.
char text[screen_rows * (screen_columns * 3 + 1) + 1];

}  // namespace

extern "C" {

// Where the script puts a message before it calls kyx_apply, and how much fits.
std::uint8_t* kyx_inbox() {
  return inbox;
}
std::uint32_t kyx_inbox_bytes() {
  return inbox_bytes;
}

// Applies the frame of `length` bytes in the inbox; 0 when it is no well-formed frame.
int kyx_apply(std::uint32_t length) {
  if (length > inbox_bytes) return 0;
  return web::apply_frame_message({inbox, length}, shown) ? 1 : 0;
}

// The retrace frame the last frame was shown at: the page counts blinks on from it.
std::uint32_t kyx_frame() {
  return shown.frame;
}

// Whether the screen shows anything that blinks: text with the blink bit, or a cursor.
int kyx_blinks() {
  if (shown.cursor.type != CursorType::hidden) return 1;
  for (const Cell& c : shown.video)
    if (c.attr & 0x80) return 1;
  return 0;
}

// Paints the picture as it shows at retrace frame `frame`, and answers its pixels, 720 x 400
// of red, green, blue and alpha.
std::uint32_t* kyx_paint(std::uint32_t frame) {
  const vga::TextScreen screen{shown.video, shown.dac, vga::Font(vga_font, vga::glyph_bytes),
                               vga::blink_phase(frame), shown.cursor};
  vga::paint_screen(screen, vga::Pixels(argb, vga::picture_width * vga::picture_height));
  for (std::size_t i = 0; i < sizeof argb / sizeof argb[0]; ++i) {
    const std::uint32_t p = argb[i];
    rgba[i] = (p & 0xFF00FF00u) | (p >> 16 & 0xFFu) | (p & 0xFFu) << 16;
  }
  return rgba;
}

// The screen's text as it shows: row by row, each row's glyphs in Unicode as UTF-8 without
// the blanks at its end, and a line feed; the whole ends with a NUL.
const char* kyx_text() {
  char* at = text;
  for (int row = 1; row <= screen_rows; ++row) {
    int end = screen_columns;
    while (end > 0 && cp437::is_blank(shown.video[cell_index(end, row)].ch)) --end;
    for (int column = 1; column <= end; ++column)
      at += cp437::to_utf8(shown.video[cell_index(column, row)].ch, at);
    *at++ = '\n';
  }
  *at = '\0';
  return text;
}

}  // extern "C"
