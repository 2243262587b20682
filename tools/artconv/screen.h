// SPDX-License-Identifier: GPL-2.0-or-later
// The background screen as the program copies it to the text screen: 80 columns by 24 rows
// of cells, row by row, each cell a character byte (code page 437) and an attribute byte
// (console/attribute.h shows its fields).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "console/attribute.h"

namespace artconv {

inline constexpr int screen_columns = 80;
inline constexpr int screen_rows = 24;
inline constexpr std::size_t screen_bytes = screen_columns * screen_rows * 2;

using Screen = std::array<std::uint8_t, screen_bytes>;

struct Cell {
  std::uint8_t character = 0x20;
  std::uint8_t attribute = 0x07;
  friend bool operator==(const Cell&, const Cell&) = default;
};

// A space in light grey on black, what a cleared text screen holds.
inline constexpr Cell blank_cell{0x20, 0x07};

// Byte offset of the cell at a 1-based column and row.
constexpr std::size_t cell_offset(int column, int row) {
  return (static_cast<std::size_t>(row - 1) * screen_columns +
          static_cast<std::size_t>(column - 1)) *
         2;
}

inline Cell cell_at(const Screen& screen, int column, int row) {
  const std::size_t at = cell_offset(column, row);
  return {screen[at], screen[at + 1]};
}

inline void set_cell(Screen& screen, int column, int row, Cell cell) {
  const std::size_t at = cell_offset(column, row);
  screen[at] = cell.character;
  screen[at + 1] = cell.attribute;
}

}  // namespace artconv
