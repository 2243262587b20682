// SPDX-License-Identifier: GPL-2.0-or-later
// The status bar, the menu display and the trade menu's state machine.
#include <gtest/gtest.h>

#include <string>

#include "console/conio.h"
#include "console/console.h"
#include "screen_text.h"
#include "show/colours.h"
#include "show/keycodes.h"
#include "show/menu.h"
#include "show/statusbar.h"
#include "virtual_backend.h"

namespace {

// Draws the status bar and the trade menu on a virtual console, then drives selectapp with
// scripted keys and checks the item it returns and the screen it leaves. The fixture draws
// everything before each test, and tests that need their own backend call SetUp again so that the
// menu is drawn on that one. The highlight is read back from the screen: an item counts as chosen
// when its first cell is white on black.
struct MenuTest : ::testing::Test {
  VirtualBackend vc;
  void SetUp() override {
    // The colour comes before the clear, which fills the screen with it, and the status bar comes
    // before the window, which then keeps row 25 out of the menu's reach.
    color(light_grey, black);
    clrscr();
    statusbar();
    window(1, 1, 80, 24);
    drawmenu();
  }
  // How many items show white, and which one.
  static std::pair<int, int> white_items() {
    // With no white item the result is {0, -1}; with several, the second number is the lowest one
    // on the screen.
    int count = 0, which = -1;
    for (int i = 0; i <= numchoices; ++i)
      if (screen_attr(28, 16 + i) == 0x0F) ++count, which = i;
    return {count, which};
  }
};

TEST_F(MenuTest, StatusBarFillsColumnsOneTo79OfTheBottomRow) {
  EXPECT_EQ(screen_text(25, 1, 79),
            "    KyX Application Generator   | 57600 8N1 COM 2|   ANSI-BBS   |         v 1.2");
  // 0x1E is yellow on blue: background 1 in the high half, foreground 14 in the low.
  for (int x = 1; x <= 79; ++x) ASSERT_EQ(screen_attr(x, 25), 0x1E) << "column " << x;
  EXPECT_EQ(screen_char(80, 25), ' ');
  EXPECT_EQ(screen_attr(80, 25), 0x07) << "column 80 keeps the blank of the clear";
  EXPECT_EQ(screen_char(33, 25), '|');
  EXPECT_EQ(screen_char(50, 25), '|');
  EXPECT_EQ(screen_char(65, 25), '|');
}

TEST_F(MenuTest, DisplayDrawsTheBoxAndTheFiveItemsInColumns28To54) {
  EXPECT_EQ(screen_text(15, 28, 54), "\xDB" + std::string(25, '\xDF') + "\xDB");
  EXPECT_EQ(screen_text(21, 28, 54), "\xDB" + std::string(25, '\xDC') + "\xDB");
  const char* items[] = {"[..EyE am a ANSI artist!..]", "[..EyE am a VGA  artist!..]",
                         "[.. EyE do CODER stuff! ..]", "[..  EyE write MUSIC!   ..]",
                         "[..    EyE am done!     ..]"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(screen_text(16 + i, 28, 54), items[i]);
    EXPECT_EQ(screen_attr(28, 16 + i), 0x07);
  }
  EXPECT_EQ(screen_attr(28, 15), 0x08);
  EXPECT_EQ(screen_attr(54, 21), 0x08);
  EXPECT_EQ(screen_text(15, 1, 27), std::string(27, ' '));
  EXPECT_EQ(screen_text(15, 55, 80), std::string(26, ' '));
  // This is where the cursor stands once the fifth item has been written through column 54 of row
  // 20.
  EXPECT_EQ(wherex(), 55);
  EXPECT_EQ(wherey(), 20);
  EXPECT_EQ(white_items().first, 0);
}

TEST_F(MenuTest, KeysMoveTheHighlightAndEnterChooses) {
  struct Case {
    const char* name;
    std::initializer_list<std::uint16_t> keys;
    int result;
  };
  const Case cases[] = {
      {"Enter at once", {key_enter}, 0},
      {"Down", {key_down, key_enter}, 1},
      {"Up on the first item wraps to the last", {key_up, key_enter}, 4},
      {"Down on the last item wraps to the first", {key_up, key_down, key_enter}, 0},
      {"five Downs come back", {key_down, key_down, key_down, key_down, key_down, key_enter}, 0},
      {"five Ups come back", {key_up, key_up, key_up, key_up, key_up, key_enter}, 0},
      {"other keys change nothing",
       {key_down, key_escape, key_left, key_right, key_a, key_f1, key_ctrl_enter, key_enter},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VirtualBackend fresh;
    SetUp();
    fresh.type_keys(c.keys);
    // The choice moves one item a key and wraps at both ends, so five Downs go 1, 2, 3, 4, 0 and
    // return to the start.
    EXPECT_EQ(selectapp(), c.result);
    EXPECT_EQ(fresh.keys_left(), 0u) << "every key is read";
    EXPECT_EQ(white_items(), std::make_pair(1, c.result)) << "the chosen item stays white";
    EXPECT_EQ(console::machine().cursor_type, CursorType::normal);
    EXPECT_EQ(console::machine().attr, 0x0F);
  }
}

// A console that looks at the screen every time the menu waits for a key.
struct WatchingBackend : VirtualBackend {
  std::vector<std::pair<int, int>> whites;
  std::vector<CursorType> cursors;
  void wait_input(Machine& m, std::int64_t deadline_us) override {
    // With a key already queued there is nothing to wait for, so only real waits are recorded.
    if (m.keys.empty()) {
      whites.push_back(MenuTest::white_items());
      cursors.push_back(m.cursor_type);
    }
    // The look comes first, because the base class is what lets time pass and the next key arrive.
    VirtualBackend::wait_input(m, deadline_us);
  }
};

TEST_F(MenuTest, WhileWaitingExactlyOneItemIsWhiteAndTheCursorHidden) {
  WatchingBackend w;
  SetUp();
  w.key_at(1000, key_down);
  w.key_at(2000, key_down);
  w.key_at(3000, key_s);  // read and ignored
  w.key_at(4000, key_up);
  w.key_at(5000, key_enter);
  EXPECT_EQ(selectapp(), 1);
  // Without this, the loops below would pass on empty lists.
  ASSERT_FALSE(w.whites.empty());
  std::vector<int> highlighted;
  for (auto [count, which] : w.whites) {
    ASSERT_EQ(count, 1);
    // Repeats are folded together, so the number of waits per item does not matter: 0, 1, 2, 2
    // (after the ignored s), 1 becomes 0, 1, 2, 1.
    if (highlighted.empty() || highlighted.back() != which) highlighted.push_back(which);
  }
  EXPECT_EQ(highlighted, (std::vector<int>{0, 1, 2, 1}));
  for (CursorType c : w.cursors) ASSERT_EQ(c, CursorType::hidden);
  EXPECT_EQ(w.now_us(), 5'000'000) << "the menu waited for each key";
}

TEST_F(MenuTest, KeysTypedAheadAreReadFirst) {
  console::machine().keys.push_back(key_down);  // typed during the intro
  console::machine().keys.push_back(key_enter);
  vc.type_keys({key_enter});
  EXPECT_EQ(selectapp(), 1);
  // Down and Enter from the machine's queue settle the choice, so the backend's own Enter is never
  // read.
  EXPECT_EQ(vc.keys_left(), 1u);
}

}  // namespace
