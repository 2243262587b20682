// SPDX-License-Identifier: GPL-2.0-or-later
// The session's frames: the first holds everything, later ones only what changed, and the
// page's reader of them (the same code, compiled for the browser) rebuilds the screen.
#include "console/web/web_frame.h"

#include <gtest/gtest.h>

namespace {

Machine menu_like() {
  Machine m;
  for (int i = 0; i < 2000; ++i) m.video[i] = Cell{static_cast<std::uint8_t>('A' + i % 26), 0x1E};
  m.cursor_x = 7;
  m.cursor_y = 3;
  m.cursor_type = CursorType::hidden;
  return m;
}

TEST(WebFrame, FirstFrameCarriesTheWholeScreenAndTheReaderRebuildsIt) {
  const Machine m = menu_like();
  web::Shown sent;
  const std::vector<std::uint8_t> first = web::frame_message(m, 1234, sent);
  // Header, the cursor, one run of 256 DAC entries, one run of every cell.
  EXPECT_EQ(first.size(), 6u + 3 + (1 + 2 + 256 * 3) + (2 + 4 + 2000 * 2));
  web::Shown page;
  ASSERT_TRUE(web::apply_frame_message(first, page));
  EXPECT_EQ(page.video, m.video);
  EXPECT_EQ(page.dac, m.dac);
  EXPECT_EQ(page.frame, 1234u);
  EXPECT_EQ(page.cursor.type, CursorType::hidden);
}

TEST(WebFrame, LaterFramesCarryOnlyWhatChanged) {
  Machine m = menu_like();
  web::Shown sent, page;
  ASSERT_TRUE(web::apply_frame_message(web::frame_message(m, 1, sent), page));
  EXPECT_TRUE(web::frame_message(m, 2, sent).empty()) << "nothing changed, nothing sent";

  // Two cells with one between them share a run; one far away gets its own; two DAC
  // entries side by side share a run, a third has its own.
  m.video[100].ch = '#';
  m.video[102].ch = '#';
  m.video[1900].attr = 0x8F;
  m.dac[7] = DacEntry{10, 20, 30};
  m.dac[8] = DacEntry{11, 21, 31};
  m.dac[63] = DacEntry{0, 0, 0};
  m.cursor_x = 2;
  m.cursor_type = CursorType::normal;
  const std::vector<std::uint8_t> delta = web::frame_message(m, 3, sent);
  EXPECT_EQ(delta.size(), 6u + 3 + (1 + (2 + 2 * 3) + (2 + 3)) + (2 + (4 + 3 * 2) + (4 + 1 * 2)));
  EXPECT_EQ(delta[5], web::frame_has_cursor | web::frame_has_dac | web::frame_has_cells);
  ASSERT_TRUE(web::apply_frame_message(delta, page));
  EXPECT_EQ(page.video, m.video);
  EXPECT_EQ(page.dac, m.dac);
  EXPECT_EQ(page.cursor.column, 2);
  EXPECT_EQ(page.cursor.row, 3);
  EXPECT_EQ(page.cursor.type, CursorType::normal);

  // Only the palette: no cursor, no cells.
  m.dac[1] = DacEntry{1, 2, 3};
  const std::vector<std::uint8_t> palette = web::frame_message(m, 4, sent);
  EXPECT_EQ(palette.size(), 6u + 1 + 2 + 3);
  EXPECT_EQ(palette[5], web::frame_has_dac);
  ASSERT_TRUE(web::apply_frame_message(palette, page));
  EXPECT_EQ(page.dac, m.dac);
}

// The DAC travels as steps from what the page shows: every step of a fade that takes one
// from each component is the same bytes, and the page still ends on the faded palette. A
// step that wraps (0 to 63) is the page's too.
TEST(WebFrame, AFadesDacStepsAreTheSameBytesEachFrame) {
  Machine m = menu_like();
  for (int i = 0; i < 16; ++i) m.dac[i] = DacEntry{40, 30, 20};
  web::Shown sent, page;
  ASSERT_TRUE(web::apply_frame_message(web::frame_message(m, 0, sent), page));
  std::vector<std::uint8_t> last_dac;
  for (std::uint32_t frame = 1; frame <= 3; ++frame) {
    for (int i = 0; i < 16; ++i) {
      DacEntry& e = m.dac[i];
      e = DacEntry{static_cast<std::uint8_t>(e.red - 1), static_cast<std::uint8_t>(e.green - 1),
                   static_cast<std::uint8_t>(e.blue - 1)};
    }
    const std::vector<std::uint8_t> step = web::frame_message(m, frame, sent);
    ASSERT_TRUE(web::apply_frame_message(step, page));
    const std::vector<std::uint8_t> dac(step.begin() + 6, step.end());  // after the header
    if (frame > 1) {
      EXPECT_EQ(dac, last_dac) << "frame " << frame;
    }
    last_dac = dac;
  }
  EXPECT_EQ(page.dac, m.dac);
  m.dac[200] = DacEntry{63, 0, 63};
  ASSERT_TRUE(web::apply_frame_message(web::frame_message(m, 4, sent), page));
  m.dac[200] = DacEntry{0, 63, 0};
  ASSERT_TRUE(web::apply_frame_message(web::frame_message(m, 5, sent), page));
  EXPECT_EQ(page.dac, m.dac);
}

TEST(WebFrame, ACursorOffTheScreenIsSentHidden) {
  Machine m = menu_like();
  m.cursor_type = CursorType::normal;
  m.cursor_x = 81;
  web::Shown sent, page;
  ASSERT_TRUE(web::apply_frame_message(web::frame_message(m, 0, sent), page));
  EXPECT_EQ(page.cursor.type, CursorType::hidden);
}

TEST(WebFrame, MalformedFramesLeaveThePageAsItWas) {
  Machine m = menu_like();
  web::Shown sent;
  const std::vector<std::uint8_t> good = web::frame_message(m, 0, sent);
  struct Case {
    const char* name;
    std::size_t at;  // the byte changed, or the length cut to
    int value;       // the byte's new value; -1: cut the message at `at`
  };
  // Type, frame (4), parts, cursor (3), DAC runs, first entry, count - 1, RGB... 256 of
  // them, cell runs (2), first cell (2), count (2), cells.
  constexpr std::size_t dac_at = 9, cells_at = dac_at + 3 + 256 * 3;
  const Case cases[] = {
      {"another type", 0, 0x01},
      {"no parts", 5, 0},
      {"an unknown part", 5, 0x0F},
      {"cursor column 0", 6, 0},
      {"cursor row 26", 7, 26},
      {"cursor shape 3", 8, 3},
      {"no DAC runs", dac_at, 0},
      {"a DAC run past entry 255", dac_at + 1, 1},
      {"DAC value beyond 63", dac_at + 3, 64},
      {"cut in the DAC", 40, -1},
      {"no cell runs", cells_at, 0},
      {"cut in the cells", good.size() - 1, -1},
      {"a cell run past the end", cells_at + 2, 1},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bad = good;
    if (c.value < 0)
      bad.resize(c.at);
    else
      bad[c.at] = static_cast<std::uint8_t>(c.value);
    web::Shown page;
    EXPECT_FALSE(web::apply_frame_message(bad, page)) << c.name;
    EXPECT_FALSE(page.any) << c.name;
  }
  std::vector<std::uint8_t> longer = good;
  longer.push_back(0);
  web::Shown page;
  EXPECT_FALSE(web::apply_frame_message(longer, page)) << "a byte beyond the frame";
}

TEST(WebFrame, HelloNamesTheVersionAndTheScreen) {
  EXPECT_EQ(web::hello_message(), (std::vector<std::uint8_t>{0x01, 3, 80, 25}));
}

TEST(WebFrame, ASceneMessageNamesTheScene) {
  EXPECT_EQ(web::scene_message(Scene::menu), (std::vector<std::uint8_t>{0x03, 2}));
  EXPECT_EQ(web::scene_message(Scene::farewell), (std::vector<std::uint8_t>{0x03, 5}));
}

}  // namespace
