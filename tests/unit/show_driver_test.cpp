// SPDX-License-Identifier: GPL-2.0-or-later
// The driver's whole sequence on the virtual console, each run to its end.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "console/console.h"
#include "fitted_card.h"
#include "run_until_end.h"
#include "screen_text.h"
#include "show/driver.h"
#include "show/keycodes.h"
#include "temp_dir.h"
#include "virtual_backend.h"

namespace {

// What the screen held when the run ended.
std::string report_screen() {
  bool blank = true;
  for (int y = 1; y <= 25; ++y)
    for (int x = 1; x <= 80; ++x) blank &= screen_char(x, y) == ' ' && screen_attr(x, y) == 0x07;
  std::string files;
  for (const char* name : {"ansi.app", "vga.app", "coder.app", "music.app"})
    if (std::filesystem::is_regular_file(name))
      files += std::string(name) + ":" + std::to_string(std::filesystem::file_size(name)) + " ";
  return "blank=" + std::to_string(blank) + " row1=[" + screen_text(1, 1, 30) + "] row25=[" +
         screen_text(25, 5, 29) + "] files=[" + files + "]";
}

using Driver = InTempDir;

// Each case: the keys typed, the status the run ends with, what the screen and the files
// hold then, and the scenes the show came to on the way.
struct DriverCase {
  const char* name;
  bool no_card;
  std::vector<int> keys;
  int enters;
  const char* status_and_screen;  // a regular expression
  std::vector<Scene> scenes;
};

const DriverCase driver_cases[] = {
    {"WithoutAnFmCardTheRunEndsAtOnceOnABlankScreen",
     true,
     {},
     0,
     "^0 blank=1 row1=\\[ +\\] row25=\\[ +\\]",
     {}},
    {"TheLastItemGoesStraightToTheFarewell",
     false,
     {key_up, key_enter},
     0,
     "^0 blank=0 row1=\\[KyX Application Generator v1.2\\].* files=\\[\\]$",
     {Scene::dialling, Scene::menu, Scene::farewell}},
    {"AFormIsFollowedByTheInstructionsAndTheFarewell",
     false,
     {key_down, key_enter},
     12,
     "^0 .*row1=\\[KyX Application Generator v1.2\\].* files=\\[vga.app:181 \\]$",
     {Scene::dialling, Scene::menu, Scene::form, Scene::instructions, Scene::farewell}},
};

TEST_F(Driver, EveryRunEndsInTheFarewellOrWithoutACard) {
  for (const DriverCase& c : driver_cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove("vga.app");
    VirtualBackend vc;
    std::optional<FittedCard> mute;
    if (c.no_card) mute.emplace(test_chips::make<test_chips::Mute>);
    for (int key : c.keys) vc.type_keys({static_cast<std::uint16_t>(key)});
    for (int i = 0; i < c.enters; ++i) vc.type_text("\r");
    vc.key_at(120'000, key_space);  // a key, long after the instructions are up
    const RunEnded end = run_until_end(runapplication);
    EXPECT_EQ(end.why, RunEnd::done);
    EXPECT_EQ(end.signal, 0);
    EXPECT_EQ(end.last_screen, !c.no_card) << "the farewell's last screen stays, a blank one not";
    const std::string seen = std::to_string(end.status) + " " + report_screen();
    EXPECT_TRUE(std::regex_search(seen, std::regex(c.status_and_screen))) << seen;
    EXPECT_EQ(vc.scenes(), c.scenes);
  }
}

TEST_F(Driver, AnAnswerFileThatCannotBeWrittenEndsTheRunWithStatus1) {
  std::filesystem::create_directory("coder.app");
  VirtualBackend vc;
  vc.type_keys({key_down, key_down, key_enter});
  for (int i = 0; i < 14; ++i) vc.type_text("\r");
  vc.key_at(120'000, key_space);  // leaves the notice that shows the answers, once shown
  const RunEnded end = run_until_end(runapplication);
  EXPECT_EQ(end.why, RunEnd::done);
  EXPECT_EQ(end.status, 1);
}

}  // namespace
