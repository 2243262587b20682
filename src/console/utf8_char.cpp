// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/utf8_char.h"

namespace utf8 {

Char read_char(std::span<const unsigned char> in, bool final) {
  const unsigned char lead = in[0];
  Char c{};
  // The range the second byte must lie in rules out overlong forms, surrogates and code
  // points beyond U+10FFFF; every later byte is a plain continuation byte.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead < 0x80) return {Read::character, 1, lead};
  if (lead >= 0xC2 && lead <= 0xDF) {
    c.length = 2;
    c.u = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    c.length = 3;
    c.u = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    c.length = 4;
    c.u = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {Read::malformed, 1};
  }
  for (std::size_t i = 1; i < c.length; ++i) {
    if (i == in.size()) return final ? Char{Read::malformed, i} : Char{Read::need_more};
    if (in[i] < low || in[i] > high) return {Read::malformed, 1};
    low = 0x80;
    high = 0xBF;
    c.u = c.u << 6 | (in[i] & 0x3F);
  }
  return c;
}

}  // namespace utf8
