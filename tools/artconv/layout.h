// SPDX-License-Identifier: GPL-2.0-or-later
// Where the program writes over the background screen, and so what the artwork must leave
// free there: rows 13 to 24 are blank (a space in light grey on black) but for the edges of
// a frame around the lower area, where the forms and the closing instructions put their text.
#pragma once

#include <vector>

#include "artconv/screen.h"
#include "common/problem.h"

namespace artconv {

inline constexpr int lower_area_first_row = 13;

// A rectangle of frame cells, 1-based and inclusive.
struct FrameSpan {
  int first_column = 0;
  int last_column = 0;
  int first_row = 0;
  int last_row = 0;
};

// The frame's edges: two sides down rows 18 to 22 and the bottom corners, which widen over
// rows 23 and 24 around the bottom line of the forms and the key prompt.
inline constexpr FrameSpan frame_spans[] = {
    {3, 5, 18, 22},  {75, 77, 18, 22},  // the sides
    {3, 11, 23, 23}, {68, 77, 23, 23},  // the corners' upper steps
    {3, 14, 24, 24}, {63, 77, 24, 24},  // the corners' lower steps
};

// The musician form's row-21 line ends on this frame cell with a dark grey blank. The frame
// there is the light shade in dark grey, the cell the blank most nearly resembles.
struct PinnedCell {
  int column = 0;
  int row = 0;
  Cell cell;
};
inline constexpr PinnedCell pinned_frame_cell{75, 21, {0xB0, 0x08}};

bool is_frame_cell(int column, int row);

// A cell that shows something: a glyph other than the blank ones (0x00, space, 0xFF) in a
// text colour that differs from its background.
bool shows_glyph(Cell cell);

// Every way in which the lower area leaves its layout, cell by cell; rows 1 to 12 are free.
std::vector<tools::Problem> check_layout(const Screen& screen);

}  // namespace artconv
