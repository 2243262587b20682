// SPDX-License-Identifier: GPL-2.0-or-later
// The state of the text-mode PC behind the conio calls: video memory, the text window, the
// cursor, the current attribute, the DAC, and the BIOS keyboard queue. How its waits are
// paced is console/pacing.h's.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>

#include "console/dac.h"
#include "console/video.h"

enum class CursorType { hidden = 0, solid = 1, normal = 2 };

struct TextWindow {
  int left{1};
  int top{1};
  int right{screen_columns};
  int bottom{screen_rows};
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
};

struct Machine {
  VideoMemory video{};
  TextWindow window{};
  int cursor_x{1};  // window-relative, 1-based
  int cursor_y{1};
  std::uint8_t attr{0x07};
  CursorType cursor_type{CursorType::normal};
  Dac dac{power_on_dac()};
  // BIOS key codes, scan code << 8 | character, oldest first. Only readers take from it.
  std::deque<std::uint16_t> keys{};
  // The scan code that getch hands out after the 0 of an extended key.
  std::optional<std::uint8_t> pending_scan{};
  // Bumped on every change that shows, so a backend can tell whether to redraw.
  std::uint64_t generation{0};
};
