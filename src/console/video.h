// SPDX-License-Identifier: GPL-2.0-or-later
// Video memory of the 80 x 25 colour text mode: a character byte and an attribute byte per
// cell, row by row.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int screen_columns = 80;
inline constexpr int screen_rows = 25;

struct Cell {
  std::uint8_t ch{0x20};
  std::uint8_t attr{0x07};
  friend bool operator==(const Cell&, const Cell&) = default;
};

using VideoMemory = std::array<Cell, screen_columns * screen_rows>;

// 1-based screen coordinates, as conio counts them.
constexpr int cell_index(int column, int row) {
  return (row - 1) * screen_columns + (column - 1);
}
