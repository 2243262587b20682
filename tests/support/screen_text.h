// SPDX-License-Identifier: GPL-2.0-or-later
// Reading the virtual console's screen back in tests.
#pragma once

#include <string>

#include "console/console.h"

// Row `row` of the screen from column `from` to column `to`, as its character bytes.
inline std::string screen_text(int row, int from = 1, int to = 80) {
  std::string s;
  for (int x = from; x <= to; ++x)
    s += static_cast<char>(console::machine().video[cell_index(x, row)].ch);
  return s;
}

inline std::uint8_t screen_attr(int column, int row) {
  return console::machine().video[cell_index(column, row)].attr;
}

inline std::uint8_t screen_char(int column, int row) {
  return console::machine().video[cell_index(column, row)].ch;
}
