// SPDX-License-Identifier: GPL-2.0-or-later
// The text-mode attribute byte, as the VGA reads it in video memory:
//
//    7   6   5   4   3   2   1   0
//  +---+-----------+---------------+
//  | B | background|  foreground   |
//  +---+-----------+---------------+
//   B: blink (with the attribute controller's default blink enable)
#pragma once

#include <cstdint>

namespace attribute {

constexpr int foreground(std::uint8_t a) {
  return a & 0x0F;
}
constexpr int background(std::uint8_t a) {
  return (a >> 4) & 0x07;
}
constexpr bool blink(std::uint8_t a) {
  return (a & 0x80) != 0;
}
constexpr std::uint8_t make(int fg, int bg, bool blinking = false) {
  return static_cast<std::uint8_t>((fg & 0x0F) | ((bg & 0x07) << 4) | (blinking ? 0x80 : 0));
}

}  // namespace attribute
