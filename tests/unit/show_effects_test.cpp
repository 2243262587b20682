// SPDX-License-Identifier: GPL-2.0-or-later
// The timed text effects: what they write, in which colours, where, and how long they wait.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/conio.h"
#include "console/console.h"
#include "screen_text.h"
#include "show/colours.h"
#include "show/effects.h"
#include "show/keycodes.h"
#include "show/prompts.h"
#include "virtual_backend.h"

namespace {

// Attribute bytes with a zero background half, which is black: white, light grey and dark grey
// text.
constexpr std::uint8_t W = 0x0F, L = 0x07, D = 0x08;

// The cast keeps a character above 0x7F from turning negative where char is signed.
ConsoleEvent put(int column, int row, char ch, std::uint8_t attr) {
  return ConsoleEvent::shown(CellShown{column, row, static_cast<std::uint8_t>(ch), attr});
}
// Waits are counted in microseconds, so this is one step of 85 ms.
ConsoleEvent wait85() {
  return ConsoleEvent::waited(85'000);
}

TEST(Type, WritesEachCharacterThenWaits100ms) {
  VirtualBackend vc;
  gotoxy(3, 2);
  type("ab\n");
  EXPECT_EQ(vc.delays(), (std::vector<unsigned>{100, 100, 100}))
      << "a control byte costs its 100 ms too";
  EXPECT_EQ(screen_text(2, 3, 4), "ab");
  // The two letters fill columns 3 and 4, leaving the cursor at 5. The line feed then moves it
  // down from row 2 to row 3 without returning it to the first column.
  EXPECT_EQ(wherex(), 5);
  EXPECT_EQ(wherey(), 3);
  vc.clear_events();
  type("");
  EXPECT_TRUE(vc.events().empty());
}

// The whole event list is compared, so the order of cells within a frame counts as well as their
// colours: the darkest, leftmost cell is written first.
struct SweepCase {
  const char* text;
  std::vector<ConsoleEvent> events;
};

class FancytypeTest : public ::testing::TestWithParam<SweepCase> {};

// Each character is written three times, white, light grey, then dark grey, and each starts one
// frame after its left neighbour. That makes n + 2 frames with a wait between them, so n + 1
// waits: "abcd" has six frames and takes 5 * 85,000 = 425,000 microseconds.
TEST_P(FancytypeTest, SweepsWhiteLightGreyDarkGreyRightToLeft) {
  VirtualBackend vc;
  color(light_grey, black);
  gotoxy(7, 15);
  const SweepCase& c = GetParam();
  fancytype(c.text);
  EXPECT_EQ(vc.events(), c.events);
  const int n = static_cast<int>(std::string(c.text).size());
  EXPECT_EQ(wherex(), 7 + n);
  EXPECT_EQ(wherey(), 15);
  EXPECT_EQ(console::machine().attr, D);
  for (int x = 7; x < 7 + n; ++x) EXPECT_EQ(screen_attr(x, 15), D);
  EXPECT_EQ(vc.now_us(), (n + 1) * 85'000);
}

// The text doubles as the test's name, so each one has to be distinct and made only of characters
// that GoogleTest accepts in names.
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, FancytypeTest,
    ::testing::Values(
        SweepCase{"abcd",
                  {put(7, 15, 'a', W), wait85(),                                           //
                   put(7, 15, 'a', L), put(8, 15, 'b', W), wait85(),                       //
                   put(7, 15, 'a', D), put(8, 15, 'b', L), put(9, 15, 'c', W), wait85(),   //
                   put(8, 15, 'b', D), put(9, 15, 'c', L), put(10, 15, 'd', W), wait85(),  //
                   put(9, 15, 'c', D), put(10, 15, 'd', L), wait85(),                      //
                   put(10, 15, 'd', D)}},
        SweepCase{"xyz",
                  {put(7, 15, 'x', W), wait85(),                                          //
                   put(7, 15, 'x', L), put(8, 15, 'y', W), wait85(),                      //
                   put(7, 15, 'x', D), put(8, 15, 'y', L), put(9, 15, 'z', W), wait85(),  //
                   put(8, 15, 'y', D), put(9, 15, 'z', L), wait85(),                      //
                   put(9, 15, 'z', D)}}),
    [](const ::testing::TestParamInfo<SweepCase>& info) { return std::string(info.param.text); });

TEST(Writeq, ColoursEachCharacterByItsClass) {
  struct Case {
    const char* text;
    std::string attrs;  // L light grey, M magenta, D dark grey
  };
  // In the first text the capital H and the four dots are light grey, the colon is magenta, and
  // the small letters, the space and the brackets are dark grey. The second shows that slash and
  // question mark are magenta too, but a hyphen is not.
  const Case cases[] = {
      {"Handle: [....]", "LDDDDDMDDLLLLD"},
      {"a/b?c:d-e[x]", "DMDMDMDDDDDD"},
      {"\x80\xC7zZ", "DDDL"},  // no byte above 0x7F is a capital
      {"", ""},
  };
  for (const Case& c : cases) {
    VirtualBackend vc;
    writeq(c.text, 5, 10);
    std::string got;
    for (std::size_t i = 0; i < c.attrs.size(); ++i) {
      // An attribute outside the three expected ones becomes a question mark, so it shows in the
      // failure message at its own position.
      const auto a = screen_attr(5 + static_cast<int>(i), 10);
      got += a == L ? 'L' : a == 0x05 ? 'M' : a == D ? 'D' : '?';
    }
    EXPECT_EQ(got, c.attrs) << c.text;
    EXPECT_EQ(wherex(), 5 + static_cast<int>(c.attrs.size()));
    EXPECT_EQ(console::machine().attr, D) << "always left dark grey on black";
  }
}

TEST(Readans, LeavesTheAnswerAtTheFrontOfTheBuffer) {
  VirtualBackend vc;
  vc.type_text("Zed\r");
  char buf[8];
  // The filler makes sure the closing zero was written by readans and was not there by chance.
  std::fill(std::begin(buf), std::end(buf), 'q');
  // The length counts the closing zero: 3 leaves room for two characters, so the "d" of "Zed" is
  // dropped and the cursor stops at 20 + 2 = 22.
  readans(buf, 3 + 256, 20, 5);  // only the low byte is the length
  EXPECT_STREQ(buf, "Ze");
  EXPECT_EQ(screen_text(5, 20, 22), "Ze ");
  EXPECT_EQ(screen_attr(20, 5), W);
  EXPECT_EQ(console::machine().attr, W);
  EXPECT_EQ(wherex(), 22);
  vc.type_text("\r");
  readans(buf, 3, 20, 5);
  EXPECT_EQ(buf[0], 0) << "Enter at once leaves an empty answer";
}

// The spinners as each frame showed them, where one turned: columns 29 and 45 of row 24,
// in magenta.
std::vector<std::string> spinner_frames(VirtualBackend& vc) {
  std::vector<std::string> frames;
  std::string spinners = "  ";
  bool turned = false;
  for (const auto& e : vc.events()) {
    // The colour test leaves out the brackets' first blanks, which are not magenta; only a turning
    // spinner counts.
    if (e.kind == ConsoleEvent::Kind::cell && e.cell.row == 24 && e.cell.attr == 0x05 &&
        (e.cell.column == 29 || e.cell.column == 45)) {
      spinners[e.cell.column == 29 ? 0 : 1] = static_cast<char>(e.cell.ch);
      turned = true;
    }
    // The two spinners arrive as separate cell events, so a frame is complete only at the wait
    // that follows. Waits with no turn before them add nothing.
    if (e.kind == ConsoleEvent::Kind::wait && turned) {
      frames.push_back(spinners);
      turned = false;
    }
  }
  // A frame that no wait follows would otherwise be lost.
  if (turned) frames.push_back(spinners);
  return frames;
}

TEST(Dofancywait, SpinsUntilAKeyAndTakesOneCharacter) {
  VirtualBackend vc;
  // Nine frames end at 765 ms, so the key comes at 805 ms, inside the tenth wait, and is seen when
  // that wait ends at 850 ms. The spinners repeat every four frames, so the tenth looks like the
  // second.
  vc.key_at(85 * 9 + 40, key_a);  // during the tenth frame's wait
  dofancywait();
  EXPECT_EQ(screen_text(24, 28, 46), "[/] Press A Key [\\]") << "the tenth frame stays";
  EXPECT_EQ(spinner_frames(vc),
            (std::vector<std::string>{"\xB3\xB3", "/\\", "\xC4\xC4", "\\/", "\xB3\xB3", "/\\",
                                      "\xC4\xC4", "\\/", "\xB3\xB3", "/\\"}));
  EXPECT_EQ(vc.now_us(), 10 * 85'000) << "noticed at the test after the frame's wait";
  EXPECT_EQ(console::machine().cursor_type, CursorType::normal);
  EXPECT_TRUE(console::machine().keys.empty());
  // The right spinner at column 45 was written last, so the cursor stands just after it and the
  // colour is still magenta.
  EXPECT_EQ(wherex(), 46);
  EXPECT_EQ(console::machine().attr, 0x05);
}

// F11, F12 and the enhanced keyboard's combinations are no key to the BIOS read: the spinner
// turns on over them until a key of the old keyboard comes.
TEST(Dofancywait, TheEnhancedKeyboardsOwnKeysDoNotEndIt) {
  VirtualBackend vc;
  // These three keys fall in the second, third and fourth frames, so accepting any of them would
  // end the wait well before the tenth. They must also be dropped, not left in the queue.
  vc.key_at(100, key_f11);
  vc.key_at(200, key_f12);
  vc.key_at(300, key_ctrl_up);
  vc.key_at(85 * 9 + 40, key_space);
  dofancywait();
  EXPECT_EQ(spinner_frames(vc).size(), 10u);
  EXPECT_EQ(vc.now_us(), 10 * 85'000);
  EXPECT_TRUE(console::machine().keys.empty());
  EXPECT_FALSE(console::machine().pending_scan.has_value());
}

TEST(Dofancywait, AKeyAlreadyWaitingEndsItBeforeAnyFrame) {
  struct Case {
    std::initializer_list<std::uint16_t> keys;
    std::size_t left;
    bool scan_pending;
  };
  // Of two plain keys one stays queued. The arrow key is a single queue entry that reads as two
  // characters, so taking one empties the queue but leaves the scan code pending.
  for (const Case& c : {Case{{key_enter, key_a}, 1, false}, Case{{key_up}, 0, true}}) {
    VirtualBackend vc;
    vc.type_keys(c.keys);
    dofancywait();
    EXPECT_TRUE(spinner_frames(vc).empty());
    EXPECT_EQ(screen_text(24, 28, 46), "[ ] Press A Key [ ]");
    // No spinner has turned, so the cursor is still where the prompt ended, one past its last
    // bracket at column 46.
    EXPECT_EQ(wherex(), 47);
    EXPECT_EQ(console::machine().attr, D);
    EXPECT_EQ(console::machine().keys.size(), c.left) << "exactly one key is taken";
    EXPECT_EQ(console::machine().pending_scan.has_value(), c.scan_pending)
        << "an extended key leaves its scan code unread";
    EXPECT_EQ(vc.now_us(), 0);
  }
}

}  // namespace
