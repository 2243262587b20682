// SPDX-License-Identifier: GPL-2.0-or-later
#include "artconv/layout.h"

#include <cstdio>
#include <string>

#include "console/cp437.h"

namespace artconv {
namespace {

std::string show(Cell cell) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%02X on attribute 0x%02X", cell.character, cell.attribute);
  return text;
}

}  // namespace

bool is_frame_cell(int column, int row) {
  for (const FrameSpan& span : frame_spans) {
    if (column >= span.first_column && column <= span.last_column && row >= span.first_row &&
        row <= span.last_row)
      return true;
  }
  return false;
}

bool shows_glyph(Cell cell) {
  return !cp437::is_blank(cell.character) &&
         attribute::foreground(cell.attribute) != attribute::background(cell.attribute);
}

std::vector<tools::Problem> check_layout(const Screen& screen) {
  std::vector<tools::Problem> problems;
  for (int row = lower_area_first_row; row <= screen_rows; ++row) {
    for (int column = 1; column <= screen_columns; ++column) {
      const Cell cell = cell_at(screen, column, row);
      // Tested first, because column 75 of row 21 also lies in the right side's span and would
      // otherwise only have to show some glyph.
      if (column == pinned_frame_cell.column && row == pinned_frame_cell.row) {
        if (cell != pinned_frame_cell.cell)
          problems.push_back({0, row, column,
                              "this frame cell must be the light shade 0xB0 in dark grey on "
                              "black (attribute 0x08), not " +
                                  show(cell)});
      } else if (is_frame_cell(column, row)) {
        if (!shows_glyph(cell))
          problems.push_back(
              {0, row, column, "this frame cell must show a glyph, not " + show(cell)});
      } else if (cell != blank_cell) {
        // Both bytes must match, so a space on attribute 0x0F is refused too.
        problems.push_back(
            {0, row, column,
             "outside the frame: must be blank (a space on attribute 0x07), not " + show(cell)});
      }
    }
  }
  return problems;
}

}  // namespace artconv
