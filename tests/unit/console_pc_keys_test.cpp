// SPDX-License-Identifier: GPL-2.0-or-later
// The PC's key table: the codes the BIOS's two reads give, and what typing text gives.
#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <vector>

#include "console/pc_keys.h"

namespace {

using pc_keys::Code;
using pc_keys::Key;

// INT 16h function 00h over what function 10h gives: the 83-key keyboard's codes.
TEST(PcKeys, TheStandardReadGivesTheOldKeyboardsCodes) {
  const struct {
    const char* name;
    Code enhanced;
    std::optional<Code> standard;
  } cases[] = {
      {"grey Up as the keypad's", 0x48E0, 0x4800},
      {"grey Ctrl-Right", 0x74E0, 0x7400},
      {"grey Ctrl-Page Up, the old keyboard's highest scan code", 0x84E0, 0x8400},
      {"grey /", 0xE02F, 0x352F},
      {"grey Enter", 0xE00D, 0x1C0D},
      {"grey Ctrl-Enter", 0xE00A, 0x1C0A},
      {"keypad Up", 0x4800, 0x4800},
      {"a letter", 0x1E61, 0x1E61},
      {"Alt-A", 0x1E00, 0x1E00},
      {"Alt-1", 0x7800, 0x7800},
      {"Alt-F10", 0x7100, 0x7100},
      {"Ctrl-Backspace", 0x0E7F, 0x0E7F},
      {"Shift-Tab", 0x0F00, 0x0F00},
      {"Alt-Space", 0x3920, 0x3920},
      {"alpha typed with Alt and the keypad", 0x00E0, 0x00E0},
      {"code page 437's 0xF0 typed with Alt and the keypad", 0x00F0, 0x00F0},
      {"F11", 0x8500, std::nullopt},
      {"F12", 0x8600, std::nullopt},
      {"Shift-F11", 0x8700, std::nullopt},
      {"Alt-F12", 0x8C00, std::nullopt},
      {"Ctrl-Up", 0x8DE0, std::nullopt},
      {"keypad Ctrl-Up", 0x8D00, std::nullopt},
      {"Alt-Up", 0x9800, std::nullopt},
      {"Ctrl-Tab", 0x9400, std::nullopt},
      {"Alt-Tab", 0xA500, std::nullopt},
      {"Alt-grey Enter", 0xA600, std::nullopt},
      {"Alt-Escape", 0x0100, std::nullopt},
      {"Alt-Backspace", 0x0E00, std::nullopt},
      {"Alt-Enter", 0x1C00, std::nullopt},
      {"Alt-[", 0x1A00, std::nullopt},
      {"Alt-comma", 0x3300, std::nullopt},
      {"Alt-keypad +", 0x4E00, std::nullopt},
      {"keypad 5 without Num Lock", 0x4C00, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(pc_keys::standard_code(c.enhanced), c.standard) << c.name;
}

// Whatever key and state, the standard read gives a code the 83-key keyboard could make: no
// grey character, no scan code past 0x84; or it passes over the key.
TEST(PcKeys, NoKeyReachesTheStandardReadInItsEnhancedForm) {
  for (const pc_keys::PcKey& k : pc_keys::keyboard) {
    for (Code code : {k.plain, k.shift, k.ctrl, k.alt}) {
      if (code == 0) continue;
      const auto standard = pc_keys::standard_code(code);
      if (!standard) continue;
      EXPECT_LE(*standard >> 8, 0x84) << k.name << " " << std::hex << code;
      EXPECT_NE(*standard & 0xFF, 0xE0) << k.name << " " << std::hex << code;
    }
  }
}

TEST(PcKeys, TypedCharactersTakeTheirKeysCodes) {
  EXPECT_EQ(pc_keys::code_of_ascii('a'), 0x1E61);
  EXPECT_EQ(pc_keys::code_of_ascii('@'), 0x0340);
  EXPECT_EQ(pc_keys::code_of_ascii(' '), 0x3920);
  EXPECT_EQ(pc_keys::code_of_control(0x0D), 0x1C0D) << "Enter, not Ctrl-M";
  EXPECT_EQ(pc_keys::code_of_control(0x08), 0x0E08) << "Backspace, not Ctrl-H";
  EXPECT_EQ(pc_keys::code_of_control(0x1B), 0x011B) << "Escape, not Ctrl-[";
  EXPECT_EQ(pc_keys::code_of_control(0x00), 0x0300) << "Ctrl-2";
  EXPECT_EQ(pc_keys::code_of_control(0x1E), 0x071E) << "Ctrl-6";
  EXPECT_EQ(pc_keys::alt_code_of_ascii('Q'), 0x1000);
  EXPECT_EQ(pc_keys::alt_code_of_ascii('+'), 0x8300);
  EXPECT_EQ(pc_keys::alt_code_of_ascii(' '), 0x3920) << "Alt-Space types a blank";
  const std::string_view text = "a\xC3\xA9\xE2\x82\xAC\xC3Z";  // a, e acute, euro, broken, Z
  EXPECT_EQ(
      pc_keys::codes_of_text({reinterpret_cast<const unsigned char*>(text.data()), text.size()}),
      (std::vector<Code>{0x1E61, 0x0082, 0x2C5A}));
}

}  // namespace
