// What the terminal is sent: every cell once, then only what changed; colours through the
// DAC; the cursor and its shape.
#include <gtest/gtest.h>

#include <string>

#include "console/frame_renderer.h"
#include "console/terminal_colour.h"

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
  EXPECT_EQ(out, "\x1b[2;10H\x1b[38;2;255;255;85mx\x1b[2;12Hy") << "the blank between is unchanged";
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
