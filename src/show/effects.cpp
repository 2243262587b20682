// SPDX-License-Identifier: GPL-2.0-or-later
#include "show/effects.h"

#include <cstring>

#include "console/conio.h"
#include "show/colours.h"
#include "show/prompts.h"

namespace {

constexpr unsigned type_delay_ms = 100;

// One frame of each spinner per step; the left one turns clockwise, the right one back.
constexpr const char* left_spinner[8] = {"\xB3", "/", "\xC4", "\\", "\xB3", "/", "\xC4", "\\"};
constexpr const char* right_spinner[8] = {"\xB3", "\\", "\xC4", "/", "\xB3", "\\", "\xC4", "/"};

// Moves the cursor along its row.
void step(int columns) {
  gotoxy(wherex() + columns, wherey());
}

}  // namespace

void type(const char* string) {
  for (const char* p = string; *p; ++p) {
    // The cast keeps characters above 0x7F from reaching putch as negative numbers where char is
    // signed.
    putch(static_cast<unsigned char>(*p));
    delay(type_delay_ms);
  }
}

void fancytype(const char* string) {
  const unsigned wait = 85;
  const auto* s = reinterpret_cast<const unsigned char*>(string);
  const int n = static_cast<int>(std::strlen(string));

  // The first two characters are drawn outside the loop, because each pass there reaches back two
  // cells.
  color(white, black);
  putch(s[0]);
  delay(wait);

  putch(s[1]);
  color(light_grey, black);
  step(-2);
  putch(s[0]);
  delay(wait);
  step(+1);

  // Each pass moves the three shades one cell right. Starting in column 1, with i = 2, s[2] goes
  // white in column 3, s[1] light grey in column 2 and s[0] dark grey in column 1; the final
  // step(+2) takes the cursor from column 2 to 4, where s[3] belongs.
  for (int i = 2; i < n; ++i) {
    color(white, black);
    putch(s[i]);
    step(-2);
    color(light_grey, black);
    putch(s[i - 1]);
    step(-2);
    color(dark_grey, black);
    putch(s[i - 2]);
    delay(wait);
    step(+2);
  }

  // No new white character follows, so the last two only darken, one step apart.
  step(-2);
  color(dark_grey, black);
  putch(s[n - 2]);
  color(light_grey, black);
  putch(s[n - 1]);
  delay(wait);

  color(dark_grey, black);
  step(-1);
  putch(s[n - 1]);
}

void dofancywait() {
  const unsigned wait = 85;
  _setcursortype(_NOCURSOR);
  writeq(press_a_key, press_a_key_column, press_a_key_row);
  int on = 1;
  // This only looks for a key and leaves it for getch below; a key already waiting skips the
  // spinners.
  while (bioskey(_KEYBRD_READY) == 0) {
    gotoxy(left_spinner_column, press_a_key_row);
    color(magenta, black);
    cputs(left_spinner[on - 1]);
    gotoxy(right_spinner_column, press_a_key_row);
    cputs(right_spinner[on - 1]);
    if (++on > 8) on = 1;
    delay(wait);
  }
  _setcursortype(_NORMALCURSOR);
  getch();
}
