// SPDX-License-Identifier: GPL-2.0-or-later
#include "hsc/module_layout.h"

#include <algorithm>

namespace hsc {

namespace {

constexpr unsigned char jump_bit = 0x80;
constexpr unsigned char pattern_bits = 0x7F;
constexpr unsigned char last_pattern = 49;  // the format holds at most 50 patterns

}  // namespace

std::size_t module_size(const unsigned char* module) {
  const unsigned char* orders = module + order_list_offset;
  std::size_t patterns = 1;  // the player always reads at least one pattern
  for (std::size_t i = 0; i < order_list_entries; ++i) {
    // The end mark 0xFF, like any entry past the last possible pattern, ends the list.
    if ((orders[i] & pattern_bits) > last_pattern) break;
    if ((orders[i] & jump_bit) == 0) patterns = std::max<std::size_t>(patterns, orders[i] + 1u);
  }
  return patterns_offset + patterns * pattern_bytes;
}

}  // namespace hsc
