// SPDX-License-Identifier: GPL-2.0-or-later
#include "artconv/utf8.h"

#include <cstdint>

namespace artconv {
namespace {

// Decodes one code point at a time. The table entry whose bit pattern fits the lead byte tells how
// many continuation bytes follow, and each of those adds six bits. The caller's position moves
// past the whole sequence only once every check has passed.
struct Lead {
  std::uint8_t mask = 0;     // bits that mark the lead byte's kind
  std::uint8_t pattern = 0;  // their value
  int continuation_bytes = 0;
  char32_t smallest = 0;  // below it the sequence is overlong
};

constexpr Lead leads[] = {
    {0x80, 0x00, 0, 0x0},
    {0xE0, 0xC0, 1, 0x80},
    {0xF0, 0xE0, 2, 0x800},
    {0xF8, 0xF0, 3, 0x10000},
};

}  // namespace

std::optional<char32_t> decode_utf8(std::string_view text, std::size_t& at) {
  const auto first = static_cast<std::uint8_t>(text[at]);
  const std::size_t start = at;
  ++at;
  for (const Lead& lead : leads) {
    if ((first & lead.mask) != lead.pattern) continue;
    char32_t value = first & static_cast<std::uint8_t>(~lead.mask);
    std::size_t next = start + 1;
    for (int i = 0; i < lead.continuation_bytes; ++i, ++next) {
      if (next >= text.size()) return std::nullopt;
      const auto byte = static_cast<std::uint8_t>(text[next]);
      if ((byte & 0xC0) != 0x80) return std::nullopt;
      // For E2 96 88 the value goes from 0x2 to 0x96 to 0x2588.
      value = (value << 6) | (byte & 0x3F);
    }
    // C0 80 decodes to 0, below its entry's 0x80, so it is overlong.
    if (value < lead.smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
      return std::nullopt;
    at = next;
    return value;
  }
  return std::nullopt;
}

}  // namespace artconv
