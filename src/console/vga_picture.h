// SPDX-License-Identifier: GPL-2.0-or-later
// The VGA's 80 x 25 colour text mode as the monitor shows it: 720 x 400 pixels, each cell
// 9 x 16, drawn from video memory, the character generator and the DAC, as the card's
// attribute controller and sequencer compute them at every frame.
//
// - Glyphs are 8 x 16; the ninth column repeats the eighth for 0xC0-0xDF (the line-drawing
//   range, so that lines join) and is background for every other character.
// - A pixel's colour is the DAC entry its attribute colour selects (dac_index_of_colour),
//   so a DAC write changes the picture with no cell rewritten.
// - Blinking text shows its foreground for 16 frames and its background for 16.
// - The cursor blinks every 8 frames, in its cell's text colour: the normal one on scan
//   lines 13 and 14 of the cell, the solid one over the whole cell.
#pragma once

#include <cstdint>
#include <span>

#include "console/dac.h"
#include "console/machine.h"
#include "console/video.h"

namespace vga {

inline constexpr int cell_width = 9;
inline constexpr int cell_height = 16;
inline constexpr int picture_width = screen_columns * cell_width;  // 720
inline constexpr int picture_height = screen_rows * cell_height;   // 400
inline constexpr int glyph_bytes = 256 * cell_height;

// 256 glyphs of 8 x 16 in code page 437 order, top row first, leftmost pixel in bit 7.
using Font = std::span<const std::uint8_t, glyph_bytes>;
// Row by row, one 0xAARRGGBB word a pixel (alpha always 0xFF).
using Pixels = std::span<std::uint32_t, picture_width * picture_height>;

inline constexpr int text_blink_frames = 16;   // on for 16 frames, off for 16
inline constexpr int cursor_blink_frames = 8;  // on for 8, off for 8
inline constexpr int cursor_first_line = 13;   // the normal cursor's scan lines
inline constexpr int cursor_last_line = 14;

struct BlinkPhase {
  bool text_on{true};
  bool cursor_on{true};
  friend bool operator==(const BlinkPhase&, const BlinkPhase&) = default;
};
BlinkPhase blink_phase(std::int64_t frame);

// The cursor where the screen shows it, in screen coordinates (column 1-80, row 1-25).
struct CursorView {
  int column{1};
  int row{1};
  CursorType type{CursorType::normal};
};
CursorView cursor_view(const Machine& m);

struct TextScreen {
  const VideoMemory& video;
  const Dac& dac;
  Font font;
  BlinkPhase blink{};
  CursorView cursor{};
};

// The colour a text colour (0-15) shows through the DAC.
std::uint32_t pixel_of_colour(const Dac& dac, int colour);

// Paints one cell (screen coordinates), cursor included.
void paint_cell(const TextScreen& screen, int column, int row, Pixels pixels);
// Paints the whole picture.
void paint_screen(const TextScreen& screen, Pixels pixels);

}  // namespace vga
