// SPDX-License-Identifier: GPL-2.0-or-later
// The dial-in intro, the closing instructions and the farewell, on the virtual console.
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <numeric>
#include <regex>
#include <string>

#include "console/conio.h"
#include "console/console.h"
#include "console/dac.h"
#include "run_until_end.h"
#include "screen_text.h"
#include "show/closing.h"
#include "show/colours.h"
#include "show/intro.h"
#include "show/keycodes.h"
#include "show/statusbar.h"
#include "template.h"
#include "virtual_backend.h"

namespace {

// Plays the intro, the closing instructions and the farewell on a virtual clock and checks the
// screen, the pauses and the keys left over. Each test starts with opening, which sets up the
// screen these routines draw on, and queues any keys before calling the routine. What stays of the
// background is compared with TEMPLATE, two bytes a cell. Screens that are gone by the end are
// caught by a backend that records them during the long pauses.
std::uint8_t template_char(int x, int y) {
  return TEMPLATE[((y - 1) * 80 + (x - 1)) * 2];
}
std::uint8_t template_attr(int x, int y) {
  return TEMPLATE[((y - 1) * 80 + (x - 1)) * 2 + 1];
}

// The driver's opening: blank screen, status bar, the window of rows 1 to 24.
void opening() {
  color(light_grey, black);
  clrscr();
  // Must come before the window is narrowed, since the bar is on row 25.
  statusbar();
  window(1, 1, 80, 24);
}

// All 80 columns of the row; the last blank is column 80, which the bar itself leaves alone.
const std::string status_text =
    "    KyX Application Generator   | 57600 8N1 COM 2|   ANSI-BBS   |         v 1.2 ";

TEST(Intro, EndsOnTheLogoAndTheMenuBoxWithTheLoginWiped) {
  VirtualBackend vc;
  opening();
  // Falls in the middle of the 5500 ms intro, so the exact list of pauses below also shows that a
  // key does not shorten them.
  vc.key_at(3000, key_down);  // Down, pressed during the intro, stays queued
  dialandconnect();
  for (int y = 1; y <= 11; ++y)
    for (int x = 1; x <= 80; ++x) {
      ASSERT_EQ(screen_char(x, y), template_char(x, y)) << x << "," << y;
      ASSERT_EQ(screen_attr(x, y), template_attr(x, y)) << x << "," << y;
    }
  for (int y : {12, 13, 14, 22, 23, 24})
    EXPECT_EQ(screen_text(y), std::string(80, ' ')) << "row " << y;
  for (int y = 15; y <= 21; ++y) {
    EXPECT_EQ(screen_text(y, 1, 27), std::string(27, ' ')) << "row " << y;
    EXPECT_EQ(screen_text(y, 55, 80), std::string(26, ' ')) << "row " << y;
  }
  EXPECT_EQ(screen_text(16, 28, 54), "[..EyE am a ANSI artist!..]");
  EXPECT_EQ(screen_text(20, 28, 54), "[..    EyE am done!     ..]");
  EXPECT_EQ(screen_text(25), status_text);
  EXPECT_EQ(wherex(), 55);
  EXPECT_EQ(wherey(), 20);
  EXPECT_EQ(console::machine().attr, 0x07);
  EXPECT_EQ(console::machine().keys.size(), 1u);

  // The 17 steps match the seven characters of "atdt 1," plus ten digits, and the 13 match "apply"
  // plus eight password marks. That makes 30 * 100 + 1000 + 500 + 1000 = 5500 ms.
  std::vector<unsigned> want(17, 100);
  want.push_back(1000);
  want.push_back(500);
  want.insert(want.end(), 13, 100);
  want.push_back(1000);
  EXPECT_EQ(vc.delays(), want);
  EXPECT_EQ(vc.now_us(), 5'500'000) << "2,500 ms of pauses and 30 characters at 100 ms";
}

// Keeps the screen as it was at each of the intro's long pauses (no key comes to cut one
// short, so each pause is one wait).
struct PauseWatcher : VirtualBackend {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::vector<std::uint8_t>> login_attrs;
  void wait_input(Machine& m, std::int64_t deadline_us) override {
    // Lets through the pauses of 1000, 500 and 1000 ms but not the 100 ms typing steps. The
    // largest value stands for a wait without a deadline, which is no pause.
    if (deadline_us - now_us() >= 500'000 &&
        deadline_us != std::numeric_limits<std::int64_t>::max())
      look();
    // Called after the look, because the time of the pause passes in here.
    VirtualBackend::wait_input(m, deadline_us);
  }
  void look() {
    rows.push_back({screen_text(1, 1, 10), screen_text(2, 1, 10), screen_text(3, 1, 20),
                    screen_text(4, 1, 20), screen_text(18, 15, 34), screen_text(19, 15, 34)});
    // screen_attr takes the column first, while screen_text takes the row first. The cells are the
    // L, the o, the colon and the first letter typed on row 18, and the first password mark on row
    // 19.
    login_attrs.push_back({screen_attr(15, 18), screen_attr(16, 18), screen_attr(20, 18),
                           screen_attr(22, 18), screen_attr(25, 19)});
  }
};

TEST(Intro, TypesTheModemExchangeAndTheLogin) {
  PauseWatcher vc;
  opening();
  dialandconnect();
  // Stops the test here if a pause is missing, since rows are indexed below.
  ASSERT_EQ(vc.rows.size(), 3u);
  const auto& connected = vc.rows[1];  // at the 500 ms pause
  EXPECT_EQ(connected[0], "ATZ       ");
  EXPECT_EQ(connected[1], "OK        ");
  EXPECT_EQ(connected[2].substr(0, 7), "atdt 1,");
  // The ten digits may be any; only their being digits is checked.
  for (char digit : connected[2].substr(7, 10)) EXPECT_TRUE(digit >= '0' && digit <= '9');
  EXPECT_EQ(connected[3], "CONNECT 33600       ");
  const auto& login = vc.rows[2];  // at the last pause, before the wipe
  EXPECT_EQ(login[4], "Login: apply        ");
  EXPECT_EQ(login[5], "Password: \xFE\xFE\xFE\xFE\xFE\xFE\xFE\xFE  ");
  EXPECT_EQ(vc.login_attrs[2], (std::vector<std::uint8_t>{0x0F, 0x07, 0x05, 0x07, 0x07}));
}

TEST(Closing, InstructionsSweepInOverTheBackgroundThenWaitForAKey) {
  VirtualBackend vc;
  opening();
  // The sweep lasts 461 * 85 = 39,185 ms, so this key arrives about a quarter of the way through
  // and has to wait in the queue.
  vc.key_at(10'000, key_escape);  // Escape, pressed while the lines still sweep in
  doinst();
  const char* first = "Okay, now the application is basically done...It is the file with the";
  EXPECT_EQ(screen_text(15, 7, 75), first);
  EXPECT_EQ(screen_text(21, 7, 49), "get it to us somehow :)  That's all, later.");
  for (int y = 15; y <= 21; ++y) EXPECT_EQ(screen_attr(7, y), 0x08);
  EXPECT_EQ(screen_char(3, 18), template_char(3, 18)) << "the frame stays";
  EXPECT_EQ(screen_text(24, 28, 46), "[ ] Press A Key [ ]") << "no frame: the key was waiting";
  EXPECT_EQ(screen_text(25), status_text);
  const auto d = vc.delays();
  EXPECT_EQ(d.size(), 461u);
  EXPECT_EQ(std::accumulate(d.begin(), d.end(), 0u), 461u * 85u);
  EXPECT_EQ(console::machine().cursor_type, CursorType::normal);
  // The instructions use up the waiting key, unlike the intro, which leaves it for the menu.
  EXPECT_TRUE(console::machine().keys.empty());
}

// At the farewell's end, the screen as it was left.
std::string report_final_screen() {
  const Machine& m = console::machine();
  // Skips the 32 columns of text on rows 1 and 2. A blank's foreground cannot be seen, so only its
  // character and background bits are tested.
  bool rest_blank = true;
  for (int y = 1; y <= 25; ++y)
    for (int x = (y <= 2 ? 33 : 1); x <= 80; ++x)
      rest_blank &= screen_char(x, y) == ' ' && (screen_attr(x, y) & 0x70) == 0;
  char line[200];
  std::snprintf(line, sizeof line,
                "[%s][%s] attr1=%02x attr2=%02x rest_blank=%d cursor=%d,%d shape=%d colours=%02x "
                "palette=%d",
                screen_text(1, 1, 30).c_str(), screen_text(2, 1, 32).c_str(), screen_attr(1, 1),
                screen_attr(32, 2), rest_blank, m.cursor_x, m.cursor_y,
                static_cast<int>(m.cursor_type), m.attr, m.dac == power_on_dac());
  return line;
}

TEST(Closing, FarewellLeavesTitleAndCreditAndEndsTheRunWithStatus0) {
  VirtualBackend vc;
  opening();
  color(white, black);  // as the menu leaves them
  // The farewell ends the run itself instead of returning to its caller, so it is called through
  // run_until_end, which reports how the run ended.
  const RunEnded end = run_until_end([] { dofancygetout(); });
  EXPECT_EQ(end.why, RunEnd::done);
  EXPECT_EQ(end.status, 0);
  const std::string seen = report_final_screen();
  // The credit fills exactly the 32 columns read: 3 for "By ", 20 of any text, a space and 8 for
  // the tag. The cursor therefore stands at column 33 of row 2.
  EXPECT_TRUE(std::regex_search(
      seen, std::regex("\\[KyX Application Generator v1.2\\]\\[By .{20} \\[KyX SS\\]\\] "
                       "attr1=08 attr2=08 rest_blank=1 cursor=33,2 shape=2 colours=07 palette=1")))
      << seen;
}

}  // namespace
