// SPDX-License-Identifier: GPL-2.0-or-later
// The driver's whole sequence on the virtual console, each run in a child process since
// every run ends the process.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/driver.h"
#include "app/keycodes.h"
#include "card_test_seam.h"
#include "console/console.h"
#include "screen_text.h"
#include "temp_dir.h"
#include "virtual_backend.h"

namespace {

// What the screen held when the process ended, where the death test reads it.
void report_screen() {
  bool blank = true;
  for (int y = 1; y <= 25; ++y)
    for (int x = 1; x <= 80; ++x) blank &= screen_char(x, y) == ' ' && screen_attr(x, y) == 0x07;
  std::string files;
  for (const char* name : {"ansi.app", "vga.app", "coder.app", "music.app"})
    if (std::filesystem::is_regular_file(name))
      files += std::string(name) + ":" + std::to_string(std::filesystem::file_size(name)) + " ";
  std::fprintf(stderr, "blank=%d row1=[%s] row25=[%s] files=[%s]\n", blank,
               screen_text(1, 1, 30).c_str(), screen_text(25, 5, 29).c_str(), files.c_str());
}

struct DriverDeathTest : InTempDir {
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    InTempDir::SetUp();
  }
};

TEST_F(DriverDeathTest, WithoutAnFmCardTheRunEndsAtOnceOnABlankScreen) {
  EXPECT_EXIT(
      {
        VirtualBackend vc;
        std::atexit(report_screen);
        hsc_test::make_next_card_detect_fail();
        runapplication();
      },
      ::testing::ExitedWithCode(0), "blank=1 row1=\\[ +\\] row25=\\[ +\\]");
}

TEST_F(DriverDeathTest, TheLastItemGoesStraightToTheFarewell) {
  EXPECT_EXIT(
      {
        VirtualBackend vc;
        std::atexit(report_screen);
        vc.type_keys({key_up, key_enter});  // Up to "done", Enter
        runapplication();
      },
      ::testing::ExitedWithCode(0),
      "blank=0 row1=\\[KyX Application Generator v1.2\\].* files=\\[\\]");
}

TEST_F(DriverDeathTest, AFormIsFollowedByTheInstructionsAndTheFarewell) {
  EXPECT_EXIT(
      {
        VirtualBackend vc;
        std::atexit(report_screen);
        vc.type_keys({key_down, key_enter});  // the VGA artist form
        for (int i = 0; i < 12; ++i) vc.type_text("\r");
        vc.key_at(120'000, key_space);  // a key, long after the instructions are up
        runapplication();
        // Not reached: the farewell ends the process.
        std::exit(3);
      },
      ::testing::ExitedWithCode(0),
      "row1=\\[KyX Application Generator v1.2\\].* files=\\[vga.app:181 \\]");
}

TEST_F(DriverDeathTest, AnAnswerFileThatCannotBeWrittenEndsTheRunWithStatus1) {
  std::filesystem::create_directory("coder.app");
  EXPECT_EXIT(
      {
        VirtualBackend vc;
        vc.type_keys({key_down, key_down, key_enter});
        for (int i = 0; i < 14; ++i) vc.type_text("\r");
        vc.type_text(" ");  // leaves the notice that shows the answers
        runapplication();
      },
      ::testing::ExitedWithCode(1), "");
}

}  // namespace
