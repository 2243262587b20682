// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/vga_picture.h"

#include <array>

#include "console/attribute.h"

namespace vga {
namespace {

// The characters whose eighth column the sequencer repeats in the ninth.
constexpr bool joins_ninth_column(std::uint8_t ch) {
  return ch >= 0xC0 && ch <= 0xDF;
}

using Colours = std::array<std::uint32_t, 16>;

// Resolves the sixteen text colours once, so that painting the whole screen does not look them up
// in the DAC again for each of its 2000 cells.
Colours colours_of(const Dac& dac) {
  Colours c{};
  for (int i = 0; i < 16; ++i) c[static_cast<std::size_t>(i)] = pixel_of_colour(dac, i);
  return c;
}

// The cell must match before the type matters. A cursor position outside the screen matches no
// painted cell, so it needs no check here.
bool cursor_on_line(const TextScreen& s, int column, int row, int line) {
  if (!s.blink.cursor_on || s.cursor.column != column || s.cursor.row != row) return false;
  switch (s.cursor.type) {
    case CursorType::normal:
      return line >= cursor_first_line && line <= cursor_last_line;
    case CursorType::solid:
      return true;
    case CursorType::hidden:
      break;
  }
  return false;
}

// Column and row are not checked here: paint_cell rejects bad ones first, and paint_screen's loops
// stay in range.
void paint(const TextScreen& s, const Colours& colours, int column, int row, Pixels pixels) {
  const Cell cell = s.video[static_cast<std::size_t>(cell_index(column, row))];
  const std::uint32_t bg = colours[static_cast<std::size_t>(attribute::background(cell.attr))];
  const std::uint32_t fg = colours[static_cast<std::size_t>(attribute::foreground(cell.attr))];
  const bool shows_glyph = !attribute::blink(cell.attr) || s.blink.text_on;
  const bool ninth_joins = joins_ninth_column(cell.ch);
  const std::uint8_t* glyph = s.font.data() + cell.ch * cell_height;
  // Cell (2, 2) starts at 1 * 16 * 720 + 1 * 9 = pixel 11529; each scan line is then one picture
  // width further on.
  std::uint32_t* out =
      pixels.data() + (row - 1) * cell_height * picture_width + (column - 1) * cell_width;
  for (int line = 0; line < cell_height; ++line, out += picture_width) {
    // The cursor replaces the glyph across all nine columns, even while blinking text is in its
    // off phase.
    if (cursor_on_line(s, column, row, line)) {
      for (int x = 0; x < cell_width; ++x) out[x] = fg;
      continue;
    }
    // Blinked-off text has no bits set, so the ninth column falls back to background as well.
    const unsigned bits = shows_glyph ? glyph[line] : 0u;
    for (int x = 0; x < 8; ++x) out[x] = (bits & (0x80u >> x)) ? fg : bg;
    out[8] = (ninth_joins && (bits & 0x01u)) ? fg : bg;
  }
}

}  // namespace

// Frame 8 gives text on (8 / 16 = 0) and cursor off (8 / 8 = 1); frame 16 gives text off and
// cursor on.
BlinkPhase blink_phase(std::int64_t frame) {
  return BlinkPhase{(frame / text_blink_frames) % 2 == 0, (frame / cursor_blink_frames) % 2 == 0};
}

// Window origin and cursor are both 1-based, hence the subtraction: left 10 with cursor_x 1 is
// column 10. The result is not clamped to the screen.
CursorView cursor_view(const Machine& m) {
  return CursorView{m.window.left + m.cursor_x - 1, m.window.top + m.cursor_y - 1, m.cursor_type};
}

std::uint32_t pixel_of_colour(const Dac& dac, int colour) {
  const DacEntry& e = dac[static_cast<std::size_t>(dac_index_of_colour(colour))];
  return 0xFF000000u | std::uint32_t{dac_to_8bit(e.red)} << 16 |
         std::uint32_t{dac_to_8bit(e.green)} << 8 | dac_to_8bit(e.blue);
}

void paint_cell(const TextScreen& screen, int column, int row, Pixels pixels) {
  if (column < 1 || column > screen_columns || row < 1 || row > screen_rows) return;
  paint(screen, colours_of(screen.dac), column, row, pixels);
}

void paint_screen(const TextScreen& screen, Pixels pixels) {
  const Colours colours = colours_of(screen.dac);
  for (int row = 1; row <= screen_rows; ++row)
    for (int column = 1; column <= screen_columns; ++column)
      paint(screen, colours, column, row, pixels);
}

}  // namespace vga
