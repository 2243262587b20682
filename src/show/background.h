// SPDX-License-Identifier: GPL-2.0-or-later
// Where the program's text may stand on the background screen: on its blank cells.
#pragma once

#include "template.h"

// Whether `text`, written from (column, row), stays on the row and covers only blank cells
// of TEMPLATE, but for the one frame cell (except_column, except_row) it may cover.
constexpr bool on_blank_cells(const char* text, int column, int row, int except_column = 0,
                              int except_row = 0) {
  for (int i = 0; text[i] != 0; ++i) {
    const int x = column + i;
    if (x == except_column && row == except_row) continue;
    if (x > template_columns || TEMPLATE[((row - 1) * template_columns + (x - 1)) * 2] != ' ')
      return false;
  }
  return true;
}
