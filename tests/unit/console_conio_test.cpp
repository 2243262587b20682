// SPDX-License-Identifier: GPL-2.0-or-later
// The conio calls on the virtual console: cursor movement, wrapping, scrolling, clipping,
// colours, the keyboard and line input.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "console/conio.h"
#include "console/console.h"
#include "screen_text.h"
#include "virtual_backend.h"

namespace {

// Drives the free conio functions against a virtual screen, keyboard and clock, and checks what
// they leave behind. gtest builds a new fixture, and so a new VirtualBackend, for each TEST_F. The
// conio calls take no handle: they work on the state that console::machine() returns, while keys
// and clock times pass through the backend. Cells are read back by screen coordinates, but wherex
// and wherey count from the window's top-left. CgetsTest makes its own backend and runs one table
// row per test.
struct ConioTest : ::testing::Test {
  VirtualBackend vc;
};

TEST_F(ConioTest, ControlBytesMoveTheCursorAndOtherBytesShowTheirGlyph) {
  struct Case {
    const char* name;
    int x, y;
    unsigned char byte;
    int want_x, want_y;
    bool writes;
  };
  const Case cases[] = {
      {"line feed keeps the column", 5, 3, '\n', 5, 4, false},
      {"carriage return goes to column 1", 5, 3, '\r', 1, 3, false},
      {"backspace moves left", 5, 3, 8, 4, 3, false},
      {"backspace stops at column 1", 1, 3, 8, 1, 3, false},
      {"bell only beeps", 5, 3, 7, 5, 3, false},
      {"a glyph is written and the cursor moves on", 5, 3, 0x03, 6, 3, true},
      {"NUL is a glyph too", 5, 3, 0x00, 6, 3, true},
  };
  // clrscr comes before gotoxy because it homes the cursor; it also blanks what the last case
  // wrote.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clrscr();
    gotoxy(c.x, c.y);
    putch(c.byte);
    EXPECT_EQ(wherex(), c.want_x);
    EXPECT_EQ(wherey(), c.want_y);
    EXPECT_EQ(screen_char(c.x, c.y), c.writes ? c.byte : 0x20);
  }
  // One beep over the whole table: only the bell row may sound, so backspace at column 1 stays
  // silent.
  EXPECT_EQ(vc.beeps(), 1);
}

TEST_F(ConioTest, WritingPastTheLastColumnWrapsAndPastTheLastRowScrollsTheWindowOnly) {
  textbackground(1);
  gotoxy(1, 25);
  cputs("status");
  window(1, 1, 80, 24);
  textcolor(7);
  textbackground(0);
  gotoxy(1, 1);
  cputs("top row");
  gotoxy(79, 24);
  textbackground(2);
  cputs("ab");
  // 'b' filled column 80 of row 24: the window scrolled, the cursor is on the new last row.
  EXPECT_EQ(wherex(), 1);
  EXPECT_EQ(wherey(), 24);
  EXPECT_EQ(screen_text(23, 79, 80), "ab");
  EXPECT_EQ(screen_text(24), std::string(80, ' '));
  EXPECT_EQ(screen_attr(1, 24), 0x27) << "the new row is blank in the current colours";
  EXPECT_EQ(screen_text(1, 1, 7), std::string(7, ' ')) << "row 1 scrolled away";
  EXPECT_EQ(screen_text(25, 1, 6), "status") << "row 25 lies outside the window";
  EXPECT_EQ(screen_attr(1, 25), 0x17);
}

TEST_F(ConioTest, LineFeedOnTheLastRowScrollsInsideANarrowWindow) {
  window(10, 5, 20, 7);
  // The window has three rows, so the third line feed scrolls it: "one" is lost, the other two
  // lines move up, and the cursor stays in window row 3, which is screen row 7.
  cputs("one\n\rtwo\n\rthree\n\r");
  EXPECT_EQ(screen_text(5, 10, 14), "two  ");
  EXPECT_EQ(screen_text(6, 10, 14), "three");
  EXPECT_EQ(screen_text(7, 10, 14), "     ");
  EXPECT_EQ(wherex(), 1);
  EXPECT_EQ(wherey(), 3);
  EXPECT_EQ(screen_text(5, 1, 9), std::string(9, ' ')) << "nothing outside the window moves";
}

TEST_F(ConioTest, WindowAndGotoxyIgnoreWhatLiesOffTheScreenOrOutsideTheWindow) {
  struct Rect {
    int l, t, r, b;
  };
  for (Rect bad : {Rect{0, 1, 80, 24}, Rect{1, 1, 81, 24}, Rect{1, 1, 80, 26}, Rect{10, 1, 9, 24},
                   Rect{1, 10, 80, 9}}) {
    // Three of the five bad rectangles also end at row 24, so for them only the cursor check shows
    // that the call was ignored: an accepted window would have moved it to column 1.
    window(1, 1, 80, 24);
    gotoxy(5, 5);
    window(bad.l, bad.t, bad.r, bad.b);
    EXPECT_EQ(console::machine().window.bottom, 24);
    EXPECT_EQ(wherex(), 5) << "an ignored window leaves the cursor";
  }
  window(1, 1, 80, 24);
  EXPECT_EQ(wherex(), 1) << "a window puts the cursor at its top-left";
  gotoxy(3, 4);
  for (auto [x, y] : {std::pair{0, 1}, {81, 1}, {1, 0}, {1, 25}}) {
    gotoxy(x, y);
    EXPECT_EQ(wherex(), 3);
    EXPECT_EQ(wherey(), 4);
  }
  window(11, 3, 20, 8);
  gotoxy(10, 6);
  EXPECT_EQ(wherex(), 10);
  gotoxy(11, 6);
  EXPECT_EQ(wherex(), 10) << "column 11 lies outside a window ten columns wide";
}

TEST_F(ConioTest, ColoursTakeTheirLowBitsAndBit7Blinks) {
  // 23 keeps its low four bits, 7, and 9 its low three, 1: 1 * 16 + 7 is 0x17.
  textcolor(7 + 16);
  textbackground(1 + 8);
  EXPECT_EQ(console::machine().attr, 0x17);
  // Blink is 0x80 and background 1 stays, so 0x80 + 0x10 + 0x0E is 0x9E. textbackground then
  // leaves the blink bit alone, and a textcolor without 0x80 clears it.
  textcolor(14 | 0x80);
  EXPECT_EQ(console::machine().attr, 0x9E);
  textbackground(0);
  EXPECT_EQ(console::machine().attr, 0x8E);
  textcolor(5);
  EXPECT_EQ(console::machine().attr, 0x05);
}

TEST_F(ConioTest, ClrscrBlanksOnlyTheWindowInTheCurrentColours) {
  cputs("xxxxxxxxxx");
  window(3, 1, 6, 2);
  textbackground(4);
  clrscr();
  EXPECT_EQ(screen_text(1, 1, 10), "xx    xxxx");
  EXPECT_EQ(screen_attr(3, 1), 0x47);
  EXPECT_EQ(screen_attr(3, 2), 0x47);
  EXPECT_EQ(wherex(), 1);
  EXPECT_EQ(wherey(), 1);
}

TEST_F(ConioTest, PuttextCopiesCellsWithoutTouchingWindowColoursOrCursor) {
  window(1, 1, 80, 24);
  textcolor(14);
  gotoxy(4, 4);
  // Pairs of character and attribute, row by row: A and B belong to row 24, C and D to row 25.
  const unsigned char cells[] = {'A', 0x1F, 'B', 0x2E, 'C', 0x4D, 'D', 0x08};
  EXPECT_EQ(puttext(79, 24, 80, 25, cells), 1);
  EXPECT_EQ(screen_char(79, 24), 'A');
  EXPECT_EQ(screen_attr(80, 24), 0x2E);
  EXPECT_EQ(screen_char(79, 25), 'C') << "screen coordinates, also outside the window";
  EXPECT_EQ(screen_attr(80, 25), 0x08);
  EXPECT_EQ(wherex(), 4);
  EXPECT_EQ(console::machine().attr, 0x0E);
  EXPECT_EQ(console::machine().window.bottom, 24);
  // Column 80 is on the screen and column 81 is not; the D still there shows that the valid part
  // was not drawn either.
  EXPECT_EQ(puttext(80, 25, 81, 25, cells), 0) << "off the screen draws nothing";
  EXPECT_EQ(screen_char(80, 25), 'D');
}

TEST_F(ConioTest, CprintfExpandsDirectivesAndTranslatesNothing) {
  gotoxy(10, 2);
  cprintf("%d-%s\n", 42, "x");
  EXPECT_EQ(screen_text(2, 10, 13), "42-x");
  EXPECT_EQ(wherex(), 14) << "LF alone keeps the column";
  EXPECT_EQ(wherey(), 3);
}

TEST_F(ConioTest, BioskeyPeeksWithoutTakingAndGetchSplitsExtendedKeys) {
  // The high byte is the scan code and the low byte the character; 0x4800 has character 0, so
  // getch hands it out in two calls.
  vc.type_keys({0x1E61, 0x4800, 0x1C0D});
  EXPECT_EQ(bioskey(1), 0x1E61);
  EXPECT_EQ(bioskey(1), 0x1E61) << "the key stays queued";
  EXPECT_EQ(bioskey(0), 0x1E61);
  EXPECT_EQ(getch(), 0) << "an extended key gives 0 first";
  EXPECT_EQ(bioskey(1), 0x1C0D) << "its scan code is no longer in the queue";
  EXPECT_EQ(getch(), 0x48) << "then its scan code";
  EXPECT_EQ(getch(), 0x0D);
  EXPECT_EQ(bioskey(1), 0);
  EXPECT_THROW(getch(), OutOfKeys);
}

// bioskey(0) and bioskey(1) are the BIOS's functions 00h and 01h: the grey keys in the keypad's
// codes, and the enhanced keyboard's own keys passed over, taken from the queue unseen.
TEST_F(ConioTest, BioskeyPassesOverTheEnhancedKeyboardsOwnKeys) {
  // 0x48E0 loses its E0 character and becomes 0x4800; 0xE00D takes the main Enter's scan code and
  // becomes 0x1C0D. Peeking drops F11 but leaves grey Up, so six of the seven keys remain.
  vc.type_keys({0x8500, 0x48E0, 0x8600, 0x1C00, 0x8DE0, 0xE00D, 0x9800});
  EXPECT_EQ(bioskey(1), 0x4800) << "F11 passed over, grey Up as the keypad's";
  EXPECT_EQ(console::machine().keys.size(), 6u) << "F11 is gone from the queue";
  EXPECT_EQ(bioskey(0), 0x4800);
  EXPECT_EQ(bioskey(0), 0x1C0D) << "F12, Alt-Enter and Ctrl-Up passed over, grey Enter";
  EXPECT_EQ(bioskey(1), 0) << "Alt-Up passed over: nothing waits";
  EXPECT_TRUE(console::machine().keys.empty());
}

TEST_F(ConioTest, GetchReadsAsBioskeyDoes) {
  vc.type_keys({0x8500, 0x4BE0, 0xE02F});
  EXPECT_EQ(getch(), 0) << "grey Left, F11 passed over";
  EXPECT_EQ(getch(), 0x4B);
  EXPECT_EQ(getch(), '/') << "grey / types its character";
  EXPECT_TRUE(console::machine().keys.empty());
}

// An empty poll answers at once; the one after it, with nothing drawn between, sleeps until
// a key comes (no wake-ups while the menu waits), and so does one after a key was taken with
// nothing drawn; a poll after drawing answers at once again.
TEST_F(ConioTest, APollAfterAnEmptyOneSleepsUntilAKeyComes) {
  // key_at takes milliseconds and now_us gives microseconds, so the key at 500 arrives at 500'000.
  vc.key_at(500, 0x1C0D);
  vc.key_at(900, 0x4800);
  vc.key_at(1300, 0x5000);
  EXPECT_EQ(bioskey(1), 0);
  EXPECT_EQ(vc.now_us(), 0);
  EXPECT_EQ(bioskey(1), 0x1C0D);
  EXPECT_EQ(vc.now_us(), 500'000);
  getch();
  EXPECT_EQ(bioskey(1), 0x4800);
  EXPECT_EQ(vc.now_us(), 900'000);
  getch();
  putch('x');
  EXPECT_EQ(bioskey(1), 0) << "something was drawn since: answers at once";
  EXPECT_EQ(vc.now_us(), 900'000);
  EXPECT_EQ(bioskey(1), 0x5000);
  EXPECT_EQ(vc.now_us(), 1'300'000);
}

TEST_F(ConioTest, DelaysKeepTheirPaceAndRecordTheirLength) {
  delay(100);
  delay(85);
  EXPECT_EQ(vc.now_us(), 185'000);
  EXPECT_EQ(vc.delays(), (std::vector<unsigned>{100, 85}));
  // The clock stands at 185 ms, so the key comes 30 ms later. The next delay ends at 215 + 100 =
  // 315; counted from the end of the delay before, it would have ended at 285.
  vc.key_at(215, 0x1C0D);
  getch();  // waits 30 ms for the key
  delay(100);
  EXPECT_EQ(vc.now_us(), 315'000) << "a delay after a key wait counts from its own call";
}

// One typed line and its expected result. capacity counts the closing NUL, so 2 leaves room for
// one character. The trailing blanks in screen show that erased or refused characters left nothing
// behind.
struct LineInput {
  std::string keys;  // '\b' Backspace, 'L' grey Left, 'U' Up arrow, 'F' F12, '\r' Enter
  int capacity;
  std::string text;
  std::string screen;
};

class CgetsTest : public ::testing::TestWithParam<LineInput> {};

TEST_P(CgetsTest, StoresEchoesAndEdits) {
  VirtualBackend vc;
  const LineInput& c = GetParam();
  for (char k : c.keys) {
    if (k == 'L')
      vc.type_keys({0x4BE0});
    else if (k == 'F')
      vc.type_keys({0x8600});
    else if (k == 'U')
      vc.type_keys({0x4800});
    else
      vc.type_text(std::string(1, k));
  }
  char buf[64];
  // The fill makes untouched bytes recognisable: cgets may use bytes 0 to capacity + 1, so the
  // byte at capacity + 2 must still be 0x55.
  std::memset(buf, 0x55, sizeof buf);
  buf[0] = static_cast<char>(c.capacity);
  gotoxy(10, 5);
  const char* result = cgets(buf);
  EXPECT_EQ(result, buf + 2);
  EXPECT_EQ(static_cast<unsigned char>(buf[1]), c.text.size());
  EXPECT_EQ(std::string(buf + 2), c.text);
  EXPECT_EQ(buf[2 + c.text.size()], 0);
  EXPECT_EQ(static_cast<unsigned char>(buf[c.capacity + 2]), 0x55) << "nothing beyond n + 1";
  EXPECT_EQ(screen_text(5, 10, 9 + static_cast<int>(c.screen.size())), c.screen);
  EXPECT_EQ(wherex(), 10 + static_cast<int>(c.text.size())) << "Enter is not echoed";
  EXPECT_EQ(vc.keys_left(), 0u);
}

// Backspace and grey Left both erase: in "abLLLc" the third Left finds an empty line and does
// nothing. With capacity 4, "abcdef" keeps three characters, and Enter still ends the full line.
INSTANTIATE_TEST_SUITE_P(
    Cases, CgetsTest,
    ::testing::Values(LineInput{"\r", 21, "", "    "}, LineInput{"abc\r", 21, "abc", "abc "},
                      LineInput{"x\r", 2, "x", "x "}, LineInput{"xyz\r", 2, "x", "x "},
                      LineInput{"abcdef\r", 4, "abc", "abc   "},
                      LineInput{"ab\bc\r", 21, "ac", "ac  "},
                      LineInput{"abLLLc\r", 21, "c", "c   "}, LineInput{"aUb\r", 21, "ab", "ab  "},
                      LineInput{"\b\bq\r", 21, "q", "q  "},
                      LineInput{"a\x1b\tb\r", 21, "ab", "ab  "},
                      LineInput{"aFbL\r", 21, "a", "a  "}),
    [](const ::testing::TestParamInfo<LineInput>& info) {
      return "case" + std::to_string(info.index) + "_capacity" +
             std::to_string(info.param.capacity);
    });

// A control character is neither stored nor echoed: the line and the screen stay as if it
// had not been typed, and the Backspace after it erases the character before it.
TEST_F(ConioTest, LineInputTakesNoControlCharacters) {
  const std::uint16_t controls[] = {0x1C0A, 0x240A, 0x2207, 0x0F09, 0x011B,
                                    0x1E01, 0x0300, 0x0001, 0x001F, 0x007F};
  for (std::uint16_t k : controls) {
    SCOPED_TRACE(k);
    clrscr();
    vc.type_text("ab");
    vc.type_keys({k});
    // The Backspace is the probe: it takes the b, giving "ac". Had the control character been
    // stored, the Backspace would have taken that one and left "abc".
    vc.type_text("\bc\r");
    char buf[8] = {21};
    gotoxy(10, 5);
    EXPECT_EQ(std::string(cgets(buf)), "ac");
    EXPECT_EQ(screen_text(5, 10, 12), "ac ");
    EXPECT_EQ(screen_text(6, 10, 12), "   ");
    EXPECT_EQ(wherex(), 12);
    EXPECT_EQ(wherey(), 5);
  }
  // 0x2207 carries the bell character, which would beep if it were echoed.
  EXPECT_EQ(vc.beeps(), 0);
}

}  // namespace
