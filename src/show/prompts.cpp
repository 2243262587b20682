// SPDX-License-Identifier: GPL-2.0-or-later
#include "show/prompts.h"

#include "console/conio.h"
#include "show/colours.h"

namespace {

// The plain upper-case test: "A" to "Z" and nothing else.
bool is_capital(unsigned char c) {
  return c >= 'A' && c <= 'Z';
}
bool is_separator(unsigned char c) {
  return c == ':' || c == '/' || c == '?';
}

}  // namespace

void writeq(const char* string, int x, int y) {
  gotoxy(x, y);
  color(dark_grey, black);
  for (const char* p = string; *p; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (is_capital(c) || c == '.') {
      color(light_grey, black);
      putch(c);
      color(dark_grey, black);
    } else if (is_separator(c)) {
      color(magenta, black);
      putch(c);
      color(dark_grey, black);
    } else {
      putch(c);
    }
  }
}

void readans(char* string, int size, int x, int y) {
  color(white, black);
  gotoxy(x, y);
  string[0] = static_cast<char>(size & 0xFF);
  cgets(string);
  // The line input leaves the text from byte 2 on; move it to the front.
  int i = 0;
  while (string[i + 2] != 0) {
    string[i] = string[i + 2];
    ++i;
  }
  string[i] = 0;
}
