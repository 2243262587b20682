// SPDX-License-Identifier: GPL-2.0-or-later
// What the terminal is sent: every cell once, then only what changed; colours through the
// DAC; the cursor and its shape.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "console/attribute.h"
#include "console/cp437.h"
#include "console/terminal/frame_renderer.h"
#include "console/terminal/terminal_colour.h"
#include "terminal_model.h"

namespace {

std::string frame(FrameRenderer& r, const Machine& m) {
  std::string out;
  r.render(m, out);
  return out;
}

int erases(const std::string& out) {
  int n = 0;
  for (std::size_t at = out.find("\x1b[2J"); at != std::string::npos;
       at = out.find("\x1b[2J", at + 1))
    ++n;
  return n;
}

TEST(FrameRenderer, DrawsEverythingOnceThenOnlyWhatChanged) {
  Machine m;
  m.cursor_type = CursorType::hidden;
  FrameRenderer r(ColourMode::truecolor, true);
  const std::string first = frame(r, m);
  EXPECT_EQ(first.rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u);
  EXPECT_NE(first.find("38;2;170;170;170"), std::string::npos) << "light grey through the DAC";
  EXPECT_EQ(erases(first), 1);
  EXPECT_GE(first.size(), 2000u) << "every cell written in its own colours, even blank";
  EXPECT_EQ(frame(r, m), "") << "nothing changed, nothing sent";

  m.video[cell_index(5, 3)] = Cell{0xDB, 0x1E};
  EXPECT_EQ(frame(r, m), "\x1b[3;5H\x1b[38;2;255;255;85;48;2;0;0;170m\xE2\x96\x88");
  m.video[cell_index(6, 3)] = Cell{0xDB, 0x1E};
  EXPECT_EQ(frame(r, m), "\xE2\x96\x88") << "the next cell along: no move, no SGR";
}

TEST(FrameRenderer, ADacWriteRepaintsEveryCellOfThatColour) {
  Machine m;
  m.cursor_type = CursorType::hidden;
  m.video[cell_index(1, 1)] = Cell{'A', 0x0E};
  m.video[cell_index(80, 25)] = Cell{'B', 0x0E};
  FrameRenderer r(ColourMode::truecolor, true);
  frame(r, m);
  m.dac[62] = DacEntry{10, 10, 10};  // yellow is entry 62
  const std::string out = frame(r, m);
  EXPECT_NE(out.find("\x1b[1;1H"), std::string::npos);
  EXPECT_NE(out.find("\x1b[25;80H"), std::string::npos);
  EXPECT_NE(out.find("38;2;40;40;40"), std::string::npos);
  EXPECT_LT(out.size(), 80u);
}

TEST(FrameRenderer, BlanksAreSentOnlyWhenTheirBackgroundChanges) {
  Machine m;
  m.cursor_type = CursorType::hidden;
  FrameRenderer r(ColourMode::truecolor, true);
  frame(r, m);
  m.dac[7] = DacEntry{20, 20, 20};  // light grey: the text colour of every blank cell
  EXPECT_EQ(frame(r, m), "");
  m.video[cell_index(10, 2)] = Cell{'x', 0x0E};
  m.video[cell_index(11, 2)] = Cell{' ', 0x07};
  m.video[cell_index(12, 2)] = Cell{'y', 0x0E};
  const std::string out = frame(r, m);
  EXPECT_EQ(out, "\x1b[2;10H\x1b[38;2;255;255;85mx y")
      << "the blank between is unchanged: written again, it is the shortest way past";
  m.video[cell_index(11, 2)] = Cell{' ', 0x1F};
  EXPECT_EQ(frame(r, m), "\x1b[2;11H\x1b[48;2;0;0;170m ")
      << "a new background: no text colour for it";
}

// A screen full of blocks in several colours, then wiped.
struct WipedScreen : ::testing::Test {
  Machine m;
  FrameRenderer r{ColourMode::truecolor, true};
  void SetUp() override {
    m.cursor_type = CursorType::hidden;
    for (int i = 0; i < screen_columns * screen_rows; ++i)
      m.video[i] = Cell{0xDB, static_cast<std::uint8_t>(i % 7 + 1)};
    frame(r, m);
  }
  void wipe(std::uint8_t attr) { m.video.fill(Cell{0x20, attr}); }
};

TEST_F(WipedScreen, ABlankScreenGoesOutAsOneEraseInItsColour) {
  wipe(0x1E);
  EXPECT_EQ(frame(r, m), "\x1b[48;2;0;0;170m\x1b[2J");
  EXPECT_EQ(frame(r, m), "") << "the terminal shows it already";
  m.video[cell_index(40, 12)] = Cell{0x00, 0x10};
  EXPECT_EQ(frame(r, m), "") << "a NUL shows as the same blank";
}

TEST_F(WipedScreen, TextWrittenOnTheWipedScreenFollowsTheErase) {
  wipe(0x05);
  m.video[cell_index(1, 1)] = Cell{'K', 0x0F};
  EXPECT_EQ(frame(r, m), "\x1b[2J\x1b[1;1H\x1b[38;2;255;255;255mK")
      << "black on black was current already";
}

TEST_F(WipedScreen, CellsLeftAsTheyWereAreNotErased) {
  wipe(0x07);
  m.video[cell_index(80, 25)] = Cell{0xDB, static_cast<std::uint8_t>((2000 - 1) % 7 + 1)};
  const std::string kept_one = frame(r, m);
  EXPECT_EQ(erases(kept_one), 0);
  EXPECT_GT(kept_one.size(), 1999u) << "every other cell blanked one by one";

  m.video.fill(Cell{0x20, 0x10});  // blue
  for (int x = 1; x <= screen_columns; ++x) m.video[cell_index(x, 25)] = Cell{0x20, 0x07};
  EXPECT_EQ(erases(frame(r, m)), 0) << "row 25 was already blank in black";
}

TEST(FrameRenderer, ShowsTheCursorWhereItIsAndHidesIt) {
  Machine m;
  FrameRenderer r(ColourMode::ansi16, false);
  frame(r, m);
  m.window = TextWindow{1, 1, 80, 24};
  m.cursor_x = 7;
  m.cursor_y = 15;
  ++m.generation;
  EXPECT_EQ(frame(r, m), "\x1b[15;7H");
  m.cursor_type = CursorType::hidden;
  EXPECT_EQ(frame(r, m), "\x1b[?25l");
  m.cursor_type = CursorType::normal;
  EXPECT_EQ(frame(r, m), "\x1b[3 q\x1b[?25h") << "the normal cursor: a blinking underline";
}

TEST(FrameRenderer, RawCodePage437KeepsHighBytesAndBlanksControlGlyphs) {
  Machine m;
  m.cursor_type = CursorType::hidden;
  FrameRenderer r(ColourMode::ansi16, false);
  frame(r, m);
  m.video[cell_index(1, 1)] = Cell{0xB0, 0x07};
  m.video[cell_index(2, 1)] = Cell{0x1B, 0x07};
  EXPECT_EQ(frame(r, m), "\x1b[1;1H\xB0 ");
}

TEST(FrameRenderer, BoardColoursAreBoldForBrightAndWholeAtEveryChange) {
  Machine m;
  m.cursor_type = CursorType::hidden;
  FrameRenderer r(ColourMode::bbs16, false);
  frame(r, m);
  m.video[cell_index(1, 1)] = Cell{0xDB, 0x1E};  // yellow on blue
  m.video[cell_index(2, 1)] = Cell{'a', 0x17};   // light grey on blue
  m.video[cell_index(3, 1)] = Cell{'b', 0x8F};   // blinking white on black
  EXPECT_EQ(frame(r, m), "\x1b[1;1H\x1b[0;1;33;44m\xDB\x1b[0;37;44ma\x1b[0;1;5;37;40mb");
  // A fade step that leaves every colour nearest the same one sends nothing; one that takes
  // blue's entry near a bright colour keeps the background 40-47.
  m.dac[1] = DacEntry{5, 5, 40};
  EXPECT_EQ(frame(r, m), "");
  m.dac[1] = DacEntry{20, 20, 63};
  EXPECT_EQ(frame(r, m), "");
  m.dac[1] = DacEntry{0, 30, 30};
  EXPECT_EQ(frame(r, m), "\x1b[1;1H\x1b[0;1;33;46m\xDB\x1b[0;37;46ma");
}

// Wherever the next changed cell lies, the shortest way there: along the row or from the
// start of the next one (CR LF), the cells in between written again when they show what
// they must in the current colours, or a move forward; else an absolute position.
TEST(FrameRenderer, TakesTheShortestWayToTheNextChangedCell) {
  struct Case {
    const char* name;
    int to_column;
    int to_row;
    std::uint8_t between_attr;  // of the cells from column 11 up to the target
    std::uint8_t between_ch;
    const char* expected;  // after "x" at (10, 2) in yellow on black
  };
  const Case cases[] = {
      {"one cell, same colours", 12, 2, 0x0E, 'a', "a"},
      {"two cells, same colours", 13, 2, 0x0E, 'a', "aa"},
      {"a blank on the same background", 13, 2, 0x07, ' ', "  "},
      {"another colour between", 12, 2, 0x0F, 'a', "\x1b[C"},
      {"four cells of another colour", 15, 2, 0x0F, 'a', "\x1b[4C"},
      {"a glyph of three bytes, twice", 13, 2, 0x0E, 0xDB, "\x1b[2C"},
      {"far along the row", 75, 2, 0x0F, 'a', "\x1b[64C"},
      {"the next row", 12, 3, 0x0E, 'a', "\x1b[3;12H"},
      {"near the start of the next row", 3, 3, 0x0E, 'a', "\r\n  "},
  };
  for (const Case& c : cases) {
    Machine m;
    m.cursor_type = CursorType::hidden;
    for (int x = 11; x < 80; ++x) m.video[cell_index(x, 2)] = Cell{c.between_ch, c.between_attr};
    m.video[cell_index(80, 25)] = Cell{'q', 0x07};  // the first frame ends in light grey
    FrameRenderer r(ColourMode::truecolor, true);
    frame(r, m);
    m.video[cell_index(10, 2)] = Cell{'x', 0x0E};
    m.video[cell_index(c.to_column, c.to_row)] = Cell{'y', 0x0E};
    EXPECT_EQ(frame(r, m), std::string("\x1b[2;10H\x1b[38;2;255;255;85mx") + c.expected + "y")
        << c.name;
  }
}

// In 256 and 16 colours a cell is sent again only when the colour it is rounded to changes.
TEST(FrameRenderer, ComparesColoursAsTheTerminalRoundsThem) {
  Machine m;
  m.cursor_type = CursorType::hidden;
  m.video[cell_index(4, 4)] = Cell{'A', 0x07};
  FrameRenderer r(ColourMode::palette256, true);
  frame(r, m);
  m.dac[7] = DacEntry{41, 41, 41};  // 42 -> 41: still xterm's grey 248 (166 for 170)
  ++m.generation;
  EXPECT_EQ(frame(r, m), "");
  m.dac[7] = DacEntry{30, 30, 30};
  EXPECT_EQ(frame(r, m), "\x1b[4;4H\x1b[38;5;243mA");
}

// Whatever changes from frame to frame (glyphs, colours, blink, the DAC, the cursor), the
// terminal ends up showing the machine's screen, in every colour mode.
// On a board's terminal, which may wrap the moment the last column is written, a full row
// runs on into the next with no CR LF, and the bottom-right cell is drawn without writing
// into it: a blank by erasing to the end of the row, a glyph pushed in from its left.
TEST(FrameRenderer, ABoardsTerminalIsDrawnAlikeUnderEitherWrap) {
  Machine m;
  m.cursor_type = CursorType::hidden;
  FrameRenderer r(ColourMode::bbs16, false);
  r.set_either_wrap(true);
  frame(r, m);
  for (int x = 1; x <= screen_columns; ++x) m.video[cell_index(x, 1)] = Cell{'a', 0x07};
  m.video[cell_index(1, 2)] = Cell{'b', 0x07};
  m.video[cell_index(5, 3)] = Cell{'c', 0x07};
  EXPECT_EQ(frame(r, m), "\x1b[1;1H" + std::string(80, 'a') + "b\x1b[3;5Hc");

  m.video[cell_index(80, 25)] = Cell{'Z', 0x1E};
  EXPECT_EQ(frame(r, m), "\x1b[25;79H\x1b[0;1;33;44mZ\x1b[D\x1b[@\x1b[0;1;33;40m ");
  m.video[cell_index(80, 25)] = Cell{' ', 0x10};
  EXPECT_EQ(frame(r, m), "\x1b[0;1;33;44m\x1b[K");

  // A VT terminal's renderer goes down by CR LF after the full row.
  FrameRenderer vt(ColourMode::bbs16, false);
  Machine blank;
  blank.cursor_type = CursorType::hidden;
  frame(vt, blank);
  blank.video = m.video;
  blank.video[cell_index(80, 25)] = Cell{' ', 0x07};
  EXPECT_NE(frame(vt, blank).find(std::string(80, 'a') + "\r\nb"), std::string::npos);
}

// Whatever the frames change, the terminal shows the machine's screen; a board's terminal
// shows it alike under either way of wrapping, and never scrolls.
TEST(FrameRenderer, TheTerminalShowsTheScreenWhateverChanges) {
  struct Mode {
    ColourMode colours;
    bool utf8;
    bool terminal_palette = false;
    bool either_wrap = false;
  };
  for (const Mode mode : {Mode{ColourMode::truecolor, true}, Mode{ColourMode::palette256, true},
                          Mode{ColourMode::ansi16, false}, Mode{ColourMode::truecolor, true, true},
                          Mode{ColourMode::bbs16, false, false, true}}) {
    SCOPED_TRACE(mode.terminal_palette ? "terminal palette" : "cells");
    SCOPED_TRACE(static_cast<int>(mode.colours));
    std::mt19937 rng(7);
    const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    constexpr std::uint8_t glyphs[] = {'a', 'Z', ' ', 0x00, 0xFF, 0xDB, 0xC4, 0x01};
    Machine m;
    FrameRenderer r(mode.colours, mode.utf8);
    r.set_terminal_palette(mode.terminal_palette);
    r.set_either_wrap(mode.either_wrap);
    std::vector<TerminalModel> terminals{TerminalModel(mode.utf8, Wrap::deferred)};
    if (mode.either_wrap) terminals.emplace_back(mode.utf8, Wrap::immediate);
    for (int f = 0; f < 300; ++f) {
      // A few runs of cells along a row, as text and art are drawn; often one that fills a
      // row to its end.
      for (int run = pick(4); run >= 0; --run) {
        const int y = 1 + pick(screen_rows), x0 = 1 + pick(screen_columns);
        const int end =
            pick(3) == 0 ? screen_columns + 1 : std::min(screen_columns + 1, x0 + pick(8));
        for (int x = x0; x < end; x += 1 + pick(3))
          m.video[cell_index(x, y)] = Cell{glyphs[pick(8)], static_cast<std::uint8_t>(pick(256))};
      }
      if (pick(4) == 0) {  // a fade step, or a single entry written
        for (DacEntry& e : m.dac)
          e = DacEntry{std::uint8_t(e.red ? e.red - 1 : 0), std::uint8_t(e.green ? e.green - 1 : 0),
                       std::uint8_t(e.blue ? e.blue - 1 : 0)};
      } else if (pick(4) == 0) {
        m.dac[dac_index_of_colour(pick(16))] =
            DacEntry{std::uint8_t(pick(64)), std::uint8_t(pick(64)), std::uint8_t(pick(64))};
      }
      m.cursor_type = pick(3) == 0 ? CursorType::hidden : CursorType::normal;
      m.cursor_x = 1 + pick(screen_columns);
      m.cursor_y = 1 + pick(screen_rows);
      const std::string bytes = frame(r, m);

      for (TerminalModel& terminal : terminals) {
        SCOPED_TRACE(&terminal == &terminals.front() ? "deferred wrap" : "immediate wrap");
        terminal.feed(bytes);
        ASSERT_EQ(terminal.scrolls(), 0) << "frame " << f;
        for (int y = 1; y <= screen_rows; ++y) {
          for (int x = 1; x <= screen_columns; ++x) {
            const Cell c = m.video[cell_index(x, y)];
            const DacEntry& fg = m.dac[dac_index_of_colour(attribute::foreground(c.attr))];
            const DacEntry& bg = m.dac[dac_index_of_colour(attribute::background(c.attr))];
            // What the eye sees: the colour as the mode rounds it, or on the terminal's
            // palette the colour of the palette entry the cell names.
            const auto shade = [&](const DacEntry& e, bool background) {
              const Rgb rgb{dac_to_8bit(e.red), dac_to_8bit(e.green), dac_to_8bit(e.blue)};
              return terminal_colour(mode.terminal_palette ? ColourMode::truecolor : mode.colours,
                                     rgb, background && !mode.terminal_palette);
            };
            const auto seen = [&](TerminalColour c) {
              return mode.terminal_palette
                         ? terminal_colour(ColourMode::truecolor, terminal.palette(c))
                         : c;
            };
            char utf8[4];
            const std::string glyph =
                mode.utf8 ? std::string(utf8, cp437::to_utf8(c.ch, utf8))
                          : std::string(1, c.ch < 0x20 ? ' ' : static_cast<char>(c.ch));
            const ShownCell& shown = terminal.at(x, y);
            const bool blank = c.ch == 0x00 || c.ch == 0x20 || c.ch == 0xFF;
            ASSERT_EQ(seen(shown.bg), shade(bg, true)) << "frame " << f << " at " << x << "," << y;
            ASSERT_EQ(blank ? "blank" : shown.glyph, blank ? "blank" : glyph)
                << "frame " << f << " at " << x << "," << y;
            if (!blank) {
              ASSERT_EQ(seen(shown.fg), shade(fg, false))
                  << "frame " << f << " at " << x << "," << y;
              ASSERT_EQ(shown.blink, attribute::blink(c.attr)) << "frame " << f;
            }
          }
        }
        if (m.cursor_type != CursorType::hidden) {
          ASSERT_EQ(terminal.x(), m.cursor_x) << "frame " << f;
          ASSERT_EQ(terminal.y(), m.cursor_y) << "frame " << f;
        }
      }
    }
  }
}

// On the terminal's palette the cells name its 16 colours, and what the DAC does to the
// colours the screen shows goes out as OSC 4: those entries with the first frame, then only
// the entries that change, in one OSC 4 a frame, and no cell is sent again for it. An entry
// nothing shows is set once something does.
TEST(FrameRenderer, OnTheTerminalsPaletteADacWriteIsOneOsc4) {
  Machine m;
  m.cursor_type = CursorType::hidden;
  m.video[cell_index(1, 1)] = Cell{'A', 0x1E};  // yellow on blue; the rest blank on black
  FrameRenderer r(ColourMode::truecolor, true);
  r.set_terminal_palette(true);
  const std::string first = frame(r, m);
  EXPECT_EQ(
      first.rfind("\x1b]4;0;rgb:00/00/00;4;rgb:00/00/aa;11;rgb:ff/ff/55\a\x1b[0m\x1b[H\x1b[2J", 0),
      0u)
      << first;
  EXPECT_NE(first.find("\x1b[25;93;44mA"), std::string::npos) << "yellow is SGR bright yellow";

  m.dac[62] = DacEntry{40, 40, 0};  // yellow
  m.dac[1] = DacEntry{0, 0, 30};    // blue
  m.dac[100] = DacEntry{9, 9, 9};   // no text colour shows entry 100
  m.dac[7] = DacEntry{30, 30, 30};  // light grey: only blanks have it, which show no text
  ++m.generation;
  EXPECT_EQ(frame(r, m), "\x1b]4;4;rgb:00/00/79;11;rgb:a2/a2/00\a");
  m.dac[100] = DacEntry{1, 1, 1};
  EXPECT_EQ(frame(r, m), "");
  m.video[cell_index(2, 1)] = Cell{'B', 0x07};
  EXPECT_EQ(frame(r, m), "\x1b]4;7;rgb:79/79/79\a\x1b[1;2H\x1b[37mB");

  r.invalidate();  // a resize, or a second look at one resume: the entries stand
  const std::string repainted = frame(r, m);
  EXPECT_EQ(repainted.rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u) << repainted;

  r.forget_palette();  // given back on a suspend: the palette is set again
  r.invalidate();
  const std::string again = frame(r, m);
  EXPECT_EQ(again.rfind("\x1b]4;0;rgb:00/00/00;4;rgb:00/00/79;7;rgb:79/79/79;11;rgb:a2/a2/00\a", 0),
            0u)
      << again;
}

TEST(TerminalColour, FallbacksPickTheNearestColour) {
  struct Case {
    Rgb rgb;
    int ansi16;
    int xterm256;
  };
  const Case cases[] = {
      {{0, 0, 0}, 0, 16},         {{170, 170, 170}, 7, 248}, {{85, 85, 85}, 8, 240},
      {{255, 255, 85}, 11, 227},  {{0, 0, 170}, 4, 19},      {{170, 85, 0}, 3, 130},
      {{255, 255, 255}, 15, 231}, {{40, 40, 40}, 0, 235},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(nearest_ansi16(c.rgb), c.ansi16)
        << int(c.rgb.r) << "," << int(c.rgb.g) << "," << int(c.rgb.b);
    EXPECT_EQ(nearest_xterm256(c.rgb), c.xterm256)
        << int(c.rgb.r) << "," << int(c.rgb.g) << "," << int(c.rgb.b);
  }
  EXPECT_EQ(sgr_colour(ColourMode::ansi16, {0, 0, 170}, true), "44");
  EXPECT_EQ(sgr_colour(ColourMode::ansi16, {255, 255, 85}, false), "93");
  EXPECT_EQ(sgr_colour(ColourMode::palette256, {170, 170, 170}, false), "38;5;248");
}

}  // namespace
