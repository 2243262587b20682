// SPDX-License-Identifier: GPL-2.0-or-later
// Unsigned LEB128, the one variable-length number of the program's byte streams (the card's
// event stream, the lengths of a web session's messages): 7 bits a byte, lowest first, the
// top bit set on all but the last byte. A 64-bit value takes at most 10 bytes; the streams
// hold themselves to 9.
#pragma once

#include <cstdint>
#include <vector>

namespace bytes {

// Appends `value` to `out`.
inline void put_varint(std::vector<std::uint8_t>& out, std::uint64_t value) {
  while (value >= 0x80) {
    out.push_back(static_cast<std::uint8_t>(value | 0x80));
    value >>= 7;
  }
  out.push_back(static_cast<std::uint8_t>(value));
}

}  // namespace bytes
