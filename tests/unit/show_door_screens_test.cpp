// SPDX-License-Identifier: GPL-2.0-or-later
// Every screen of a door run (the intro, the menu, each form, the instructions, the farewell
// with its fade), drawn for a board's terminal: a terminal that wraps the moment a row's
// last column is written and one that wraps at the next character show the same cells, and
// those are the screen's own, at every frame; neither ever scrolls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/attribute.h"
#include "console/console.h"
#include "console/terminal/frame_renderer.h"
#include "console/terminal/terminal_colour.h"
#include "run_until_end.h"
#include "show/driver.h"
#include "show/keycodes.h"
#include "temp_dir.h"
#include "terminal_model.h"
#include "virtual_backend.h"

namespace {

// The virtual console, with a board's terminal of each kind behind a door's renderer.
class BoardTerminals : public VirtualBackend {
 public:
  BoardTerminals() { renderer_.set_either_wrap(true); }

  void present(const Machine& m) override {
    std::string bytes;
    renderer_.render(m, bytes);
    ++frames_;
    for (TerminalModel& t : terminals_) {
      t.feed(bytes);
      for (int y = 1; y <= screen_rows; ++y)
        for (int x = 1; x <= screen_columns; ++x)
          if (!shows(t.at(x, y), m, x, y)) {
            if (differences_.size() < 5)
              differences_.push_back("frame " + std::to_string(frames_) + " cell " +
                                     std::to_string(x) + "," + std::to_string(y) +
                                     (&t == &terminals_.front() ? " (VT)" : " (BBS)"));
            ++different_cells_;
          }
    }
  }

  int frames() const { return frames_; }
  int scrolls() const { return terminals_[0].scrolls() + terminals_[1].scrolls(); }
  int different_cells() const { return different_cells_; }
  const std::vector<std::string>& differences() const { return differences_; }

 private:
  // Whether the terminal's cell shows the machine's: its glyph (any blank alike) and its
  // colours as the board's 16 take them.
  static bool shows(const ShownCell& shown, const Machine& m, int x, int y) {
    const Cell c = m.video[cell_index(x, y)];
    const auto colour = [&](int index, bool background) {
      const DacEntry& e = m.dac[dac_index_of_colour(index)];
      return terminal_colour(ColourMode::bbs16,
                             Rgb{dac_to_8bit(e.red), dac_to_8bit(e.green), dac_to_8bit(e.blue)},
                             background);
    };
    const bool blank = c.ch == 0x00 || c.ch == 0x20 || c.ch == 0xFF;
    if (shown.bg != colour(attribute::background(c.attr), true)) return false;
    if (blank) return shown.glyph == " " || shown.glyph == std::string(1, '\xFF');
    return shown.glyph == std::string(1, static_cast<char>(c.ch < 0x20 ? ' ' : c.ch)) &&
           shown.fg == colour(attribute::foreground(c.attr), false) &&
           shown.blink == attribute::blink(c.attr);
  }

  FrameRenderer renderer_{ColourMode::bbs16, false};
  std::vector<TerminalModel> terminals_{TerminalModel(false, Wrap::deferred),
                                        TerminalModel(false, Wrap::immediate)};
  int frames_{0};
  int different_cells_{0};
  std::vector<std::string> differences_{};
};

using DoorScreens = InTempDir;

TEST_F(DoorScreens, AreTheSameUnderEitherWrapAtEveryFrame) {
  // The menu's line of each form, and "done".
  for (int item = 0; item <= 4; ++item) {
    SCOPED_TRACE(item);
    BoardTerminals board;
    for (int k = 0; k < item; ++k) board.type_keys({key_down});
    board.type_keys({key_enter});
    for (int field = 0; field < 16; ++field) board.type_text("Pixel Pusher\r");
    board.type_text(" ");  // the instructions' key
    const RunEnded end = run_until_end(runapplication);
    EXPECT_EQ(end.why, RunEnd::done);
    EXPECT_GT(board.frames(), 100);
    EXPECT_EQ(board.scrolls(), 0);
    EXPECT_EQ(board.different_cells(), 0) << ::testing::PrintToString(board.differences());
  }
}

}  // namespace
