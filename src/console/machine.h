// The state of the text-mode PC behind the conio calls: video memory, the text window, the
// cursor, the current attribute, the DAC, and the BIOS keyboard queue.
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
  // Set when a read of the retrace flag slept until a retrace began: the next read sees it.
  bool retrace_caught{false};
  // The screen's generation when a key poll last found nothing, so that a poll can tell it
  // follows an empty one with nothing drawn between them.
  static constexpr std::uint64_t no_empty_poll = ~0ull;
  std::uint64_t empty_poll_generation{no_empty_poll};
  // When the last timed wait was due: chained delays keep their pace however long the
  // drawing between them takes. Any other real wait ends the chain.
  static constexpr std::int64_t no_timeline = INT64_MIN / 2;
  std::int64_t timeline_us{no_timeline};
};
