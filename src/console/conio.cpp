// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/conio.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <limits>
#include <vector>

#include "console/console.h"
#include "console/pc_keys.h"

static_assert(static_cast<int>(CursorType::hidden) == _NOCURSOR &&
              static_cast<int>(CursorType::solid) == _SOLIDCURSOR &&
              static_cast<int>(CursorType::normal) == _NORMALCURSOR);

namespace {

// How far behind its schedule a chain of delays may fall and still catch up: drawing between
// two delays costs no time; drawing that takes longer than this starts a new chain, as a key
// or retrace wait does.
constexpr std::int64_t timeline_slack_us = 50'000;

// How long an empty key poll may block. A poll after an empty one, with nothing drawn and no
// delay between them, is the program spinning on the keyboard with nothing else to do: it
// sleeps until a key, a signal or a resize comes, and then answers as any poll does (0 while
// no key waits), so the menu costs nothing and never wakes on its own.
constexpr std::int64_t first_poll_block_us = 0;
constexpr std::int64_t until_something_comes = std::numeric_limits<std::int64_t>::max();

Machine& m() {
  return console::machine();
}

Cell& cell_at_window(int x, int y) {
  const TextWindow& w = m().window;
  return m().video[cell_index(w.left + x - 1, w.top + y - 1)];
}

void blank_rows(int from_y, int to_y) {
  for (int y = from_y; y <= to_y; ++y)
    for (int x = 1; x <= m().window.width(); ++x) cell_at_window(x, y) = Cell{0x20, m().attr};
}

void scroll_up() {
  const TextWindow& w = m().window;
  for (int y = 1; y < w.height(); ++y)
    for (int x = 1; x <= w.width(); ++x) cell_at_window(x, y) = cell_at_window(x, y + 1);
  blank_rows(w.height(), w.height());
}

void line_feed() {
  if (m().cursor_y < m().window.height()) {
    ++m().cursor_y;
  } else {
    scroll_up();
  }
}

void write_byte(std::uint8_t c) {
  Machine& mm = m();
  switch (c) {
    case '\n':
      line_feed();
      break;
    case '\r':
      mm.cursor_x = 1;
      break;
    case 8:
      if (mm.cursor_x > 1) --mm.cursor_x;
      break;
    case 7:
      console::backend().beep();
      break;
    default: {
      cell_at_window(mm.cursor_x, mm.cursor_y) = Cell{c, mm.attr};
      if (++mm.cursor_x > mm.window.width()) {
        mm.cursor_x = 1;
        line_feed();
      }
    }
  }
  console::touch();
}

}  // namespace

void window(int left, int top, int right, int bottom) {
  if (left < 1 || top < 1 || right > screen_columns || bottom > screen_rows || left > right ||
      top > bottom)
    return;
  m().window = TextWindow{left, top, right, bottom};
  m().cursor_x = 1;
  m().cursor_y = 1;
  console::touch();
}

void gotoxy(int x, int y) {
  if (x < 1 || y < 1 || x > m().window.width() || y > m().window.height()) return;
  m().cursor_x = x;
  m().cursor_y = y;
  console::touch();
}

int wherex() {
  return m().cursor_x;
}
int wherey() {
  return m().cursor_y;
}

void textcolor(int color) {
  m().attr = static_cast<std::uint8_t>((m().attr & 0x70) | (color & 0x8F));
}

void textbackground(int color) {
  m().attr = static_cast<std::uint8_t>((m().attr & 0x8F) | ((color & 0x07) << 4));
}

int putch(int c) {
  write_byte(static_cast<std::uint8_t>(c));
  return c & 0xFF;
}

int cputs(const char* s) {
  int last = 0;
  for (; *s; ++s) last = putch(static_cast<unsigned char>(*s));
  return last;
}

int cprintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n < 0) {
    va_end(args);
    return n;
  }
  std::vector<char> text(static_cast<std::size_t>(n) + 1);
  std::vsnprintf(text.data(), text.size(), format, args);
  va_end(args);
  for (int i = 0; i < n; ++i) write_byte(static_cast<std::uint8_t>(text[i]));
  return n;
}

void clrscr() {
  blank_rows(1, m().window.height());
  m().cursor_x = 1;
  m().cursor_y = 1;
  console::touch();
}

int puttext(int left, int top, int right, int bottom, const void* cells) {
  if (left < 1 || top < 1 || right > screen_columns || bottom > screen_rows || left > right ||
      top > bottom)
    return 0;
  const auto* bytes = static_cast<const std::uint8_t*>(cells);
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x, bytes += 2)
      m().video[cell_index(x, y)] = Cell{bytes[0], bytes[1]};
  console::touch();
  return 1;
}

void _setcursortype(int type) {
  if (type < _NOCURSOR || type > _NORMALCURSOR) return;
  m().cursor_type = static_cast<CursorType>(type);
  console::touch();
}

int bioskey(int cmd) {
  // Functions 00h and 01h of the keyboard BIOS: a key they pass over is taken from the queue
  // unseen, by either, as if it had never been typed.
  if (cmd == _KEYBRD_READY) {
    Pacing& p = console::pacing();
    for (;;) {
      if (m().keys.empty()) {
        Backend& b = console::backend();
        const bool spinning = p.empty_poll_generation == m().generation;
        b.waiting_for_key();
        b.present(m());
        if (spinning) p.end_delay_chain();
        b.wait_input(m(), spinning ? until_something_comes : b.now_us() + first_poll_block_us);
      }
      if (m().keys.empty()) {
        p.empty_poll_generation = m().generation;
        return 0;
      }
      if (const auto code = pc_keys::standard_code(m().keys.front())) return *code;
      m().keys.pop_front();
    }
  }
  if (cmd != _KEYBRD_READ) return 0;
  for (;;) {
    console::wait_for_key();
    const std::uint16_t key = m().keys.front();
    m().keys.pop_front();
    if (const auto code = pc_keys::standard_code(key)) return *code;
  }
}

int getch() {
  if (m().pending_scan) {
    const int scan = *m().pending_scan;
    m().pending_scan.reset();
    return scan;
  }
  const int key = bioskey(_KEYBRD_READ);
  if ((key & 0xFF) == 0) m().pending_scan = static_cast<std::uint8_t>(key >> 8);
  return key & 0xFF;
}

void delay(unsigned ms) {
  Backend& b = console::backend();
  Pacing& p = console::pacing();
  p.empty_poll_generation = Pacing::no_empty_poll;  // a poll after a delay is not spinning
  const std::int64_t now = b.now_us();
  const std::int64_t base = (now - p.timeline_us <= timeline_slack_us) ? p.timeline_us : now;
  const std::int64_t due = base + static_cast<std::int64_t>(ms) * 1000;
  p.timeline_us = due;
  console::wait_until(due);
}

char* cgets(char* buf) {
  constexpr int enter = '\r';
  constexpr int backspace = 8;
  constexpr int left_arrow_scan = 0x4B;
  const int capacity = std::max(0, static_cast<unsigned char>(buf[0]) - 1);
  int count = 0;
  auto erase_last = [&] {
    if (count == 0) return;
    --count;
    putch(8);
    putch(' ');
    putch(8);
  };
  for (;;) {
    const int c = getch();
    if (c == enter) break;
    if (c == 0) {
      if (getch() == left_arrow_scan) erase_last();
      continue;
    }
    if (c == backspace) {
      erase_last();
      continue;
    }
    // Other control characters (Tab, Escape, Ctrl-letters, line feed) would act on the
    // screen when echoed and break the answer's line in the file: they are not taken.
    if (c < 0x20 || c == 0x7F) continue;
    if (count < capacity) {
      buf[2 + count++] = static_cast<char>(c);
      putch(c);
    }
  }
  buf[1] = static_cast<char>(count);
  buf[2 + count] = 0;
  return buf + 2;
}
