// SPDX-License-Identifier: GPL-2.0-or-later
// The VGA text mode's picture, pixel by pixel: glyphs and their ninth column, colours
// through the DAC, blinking text and the cursor.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "console/vga_picture.h"

namespace {

// A font where every glyph is its first and eighth column (bits 7 and 0 on every line), but
// for the blank, which is empty: the ninth column then shows whether it copies the eighth.
std::array<std::uint8_t, vga::glyph_bytes> edges_font() {
  // A glyph takes one byte per scan line and starts at its code times cell_height. 0x81 is 1000
  // 0001 in binary, so the two edge columns are lit.
  std::array<std::uint8_t, vga::glyph_bytes> f{};
  f.fill(0x81);
  for (int line = 0; line < vga::cell_height; ++line) f[0x20 * vga::cell_height + line] = 0;
  return f;
}

// Holds the font and the pixel buffer for one test. Painting again reuses the buffer, which lets a
// test compare two pictures of the same machine.
struct Picture {
  std::array<std::uint8_t, vga::glyph_bytes> font = edges_font();
  // The buffer starts at zero, while the colours expected below have 0xFF in their top byte, so a
  // pixel that was never painted would show up as '?' in cell().
  std::vector<std::uint32_t> pixels =
      std::vector<std::uint32_t>(vga::picture_width * vga::picture_height, 0);
  vga::Pixels span() { return vga::Pixels(pixels.data(), pixels.size()); }

  void paint(const Machine& m, vga::BlinkPhase phase) {
    const vga::TextScreen screen{m.video, m.dac, vga::Font(font), phase, vga::cursor_view(m)};
    vga::paint_screen(screen, span());
  }
  // Coordinates count from zero, row after row, and are not checked against the picture's size.
  std::uint32_t at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y * vga::picture_width + x)];
  }
  // One cell as text, a line of nine pixels a row: '#' its text colour, '.' its background.
  std::vector<std::string> cell(const Machine& m, int column, int row) const {
    // Cells count from 1 and pixels from 0, hence the subtractions below. Cell (40, 12) begins at
    // x = 39 * 9 = 351 and y = 11 * 16 = 176.
    const Cell c = m.video[cell_index(column, row)];
    const std::uint32_t fg = vga::pixel_of_colour(m.dac, c.attr & 0x0F);
    // The background has three bits, because bit 7 of the attribute is the blink bit: 0x9E is text
    // colour 14 on background 1, blinking.
    const std::uint32_t bg = vga::pixel_of_colour(m.dac, (c.attr >> 4) & 0x07);
    std::vector<std::string> lines;
    for (int line = 0; line < vga::cell_height; ++line) {
      std::string text;
      for (int x = 0; x < vga::cell_width; ++x) {
        const std::uint32_t p =
            at((column - 1) * vga::cell_width + x, (row - 1) * vga::cell_height + line);
        // The text colour is tested first, so a cell whose two colours are equal would read as all
        // '#'. A '?' is a pixel of neither colour.
        text += p == fg ? '#' : p == bg ? '.' : '?';
      }
      lines.push_back(text);
    }
    return lines;
  }
};

std::vector<std::string> lines_of(const std::string& line) {
  return std::vector<std::string>(vga::cell_height, line);
}

// The first flag is for blinking text, the second for the cursor.
constexpr vga::BlinkPhase on{true, true};
constexpr vga::BlinkPhase off{false, false};

TEST(VgaPicture, EachKindOfCell) {
  const struct {
    const char* name;
    std::uint8_t ch;
    std::uint8_t attr;
    vga::BlinkPhase phase;
    std::string line;
  } cases[] = {
      {"a letter: background in the ninth column", 'A', 0x1E, on, "#......#."},
      {"a horizontal line: the ninth column joins", 0xC4, 0x1E, on, "#......##"},
      {"first of the line-drawing range", 0xC0, 0x07, on, "#......##"},
      {"last of the line-drawing range", 0xDF, 0x07, on, "#......##"},
      {"just below the range", 0xBF, 0x07, on, "#......#."},
      {"just above the range", 0xE0, 0x07, on, "#......#."},
      {"a blank", 0x20, 0x4F, on, "........."},
      {"blinking, shown", 'A', 0x9E, on, "#......#."},
      {"blinking, hidden", 'A', 0x9E, off, "........."},
      {"blinking line, hidden", 0xC4, 0x9E, off, "........."},
      {"no blink bit: the phase does not matter", 'A', 0x1E, off, "#......#."},
  };
  for (const auto& c : cases) {
    // A new machine and picture for each case keep one case's pixels out of the next. The cursor
    // is hidden so that it cannot cover part of the glyph.
    Machine m;
    m.cursor_type = CursorType::hidden;
    m.video[cell_index(40, 12)] = Cell{c.ch, c.attr};
    Picture p;
    p.paint(m, c.phase);
    EXPECT_EQ(p.cell(m, 40, 12), lines_of(c.line)) << c.name;
  }
}

TEST(VgaPicture, ColoursComeThroughTheDac) {
  Machine m;
  m.cursor_type = CursorType::hidden;
  m.video[cell_index(1, 25)] = Cell{'A', 0x1E};  // yellow on blue, as the status bar
  m.video[cell_index(2, 25)] = Cell{'A', 0x06};  // brown: the attribute controller's entry 20
  Picture p;
  p.paint(m, on);
  EXPECT_EQ(p.at(0, 24 * 16), 0xFFFFFF55u) << "yellow: DAC entry 62";
  EXPECT_EQ(p.at(1, 24 * 16), 0xFF0000AAu) << "blue: DAC entry 1";
  EXPECT_EQ(p.at(8, 24 * 16), 0xFF0000AAu) << "a letter's ninth column is background";
  EXPECT_EQ(p.at(9, 24 * 16), 0xFFAA5500u) << "brown: DAC entry 20";

  // A DAC write changes every pixel of that entry's colour and nothing else, with no cell
  // written again.
  const std::vector<std::uint32_t> before = p.pixels;
  // DAC components run from 0 to 63, so this turns the entry from yellow to full red, 0xFFFF0000.
  m.dac[62] = DacEntry{63, 0, 0};
  p.paint(m, on);
  EXPECT_EQ(p.at(0, 24 * 16), 0xFFFF0000u);
  EXPECT_EQ(p.at(8, 24 * 16), before[static_cast<std::size_t>(24 * 16 * 720 + 8)]);
  EXPECT_EQ(p.at(9, 24 * 16), 0xFFAA5500u);
  int changed = 0;
  // Each comparison adds 0 or 1. The letter lights columns 0 and 7 on 16 lines, which makes 32
  // changed pixels; a larger count would mean that another colour had moved too.
  for (std::size_t i = 0; i < before.size(); ++i) changed += before[i] != p.pixels[i];
  EXPECT_EQ(changed, 2 * 16) << "the yellow letter's two columns, all sixteen lines";
}

TEST(VgaPicture, CursorShapesAndBlink) {
  const std::string glyph = "#......#.";
  // Nine marks: the cursor covers the ninth column as well, in the cell's text colour.
  const std::string bar = "#########";
  std::vector<std::string> underline = lines_of(glyph);
  // Scan lines count from zero at the top of the cell.
  underline[13] = underline[14] = bar;
  const struct {
    const char* name;
    CursorType type;
    vga::BlinkPhase phase;
    std::vector<std::string> lines;
  } cases[] = {
      {"normal: scan lines 13 and 14", CursorType::normal, on, underline},
      {"normal, blinked off", CursorType::normal, {true, false}, lines_of(glyph)},
      {"solid: the whole cell", CursorType::solid, on, lines_of(bar)},
      {"hidden", CursorType::hidden, on, lines_of(glyph)},
  };
  for (const auto& c : cases) {
    Machine m;
    // The window's corner and the cursor both count from 1, so the column is 11 + 5 - 1 = 15 and
    // the row 6 + 3 - 1 = 8.
    m.window = TextWindow{11, 6, 70, 20};
    m.cursor_x = 5;  // window-relative: screen column 15, row 8
    m.cursor_y = 3;
    m.cursor_type = c.type;
    m.video[cell_index(15, 8)] = Cell{'A', 0x1E};
    // The same letter next door would show a cursor bar that ran past its own cell.
    m.video[cell_index(16, 8)] = Cell{'A', 0x1E};
    Picture p;
    p.paint(m, c.phase);
    EXPECT_EQ(p.cell(m, 15, 8), c.lines) << c.name;
    EXPECT_EQ(p.cell(m, 16, 8), lines_of(glyph)) << c.name << ": the next cell has none";
  }
}

// These frames fit a text cycle of 32 frames and a cursor cycle of 16, both shown in their first
// half. Frame 24 is past 16 in the first and at 8 in the second, so both are off; 6408 is 200 * 32
// + 8, so text is on and the cursor off.
TEST(VgaPicture, BlinkPhasesByFrame) {
  const struct {
    std::int64_t frame;
    bool text_on;
    bool cursor_on;
  } cases[] = {{0, true, true},    {7, true, true},    {8, true, false},   {15, true, false},
               {16, false, true},  {24, false, false}, {31, false, false}, {32, true, true},
               {6400, true, true}, {6408, true, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(vga::blink_phase(c.frame), (vga::BlinkPhase{c.text_on, c.cursor_on}))
        << "frame " << c.frame;
  }
}

}  // namespace
