// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/pc_keys.h"

#include "console/cp437.h"
#include "console/utf8_char.h"

namespace pc_keys {
namespace {

constexpr unsigned character_of(Code code) {
  return code & 0xFF;
}

// The key that types each ASCII character, alone or with Shift, and its code for it.
struct Typed {
  const PcKey* key{nullptr};
  Code code{0};
};
constexpr std::array<Typed, 128> typed_ascii = [] {
  std::array<Typed, 128> table{};
  for (const PcKey& k : keyboard) {
    if (k.kind != Kind::types) continue;
    for (Code code : {k.plain, k.shift})
      if (code != 0 && character_of(code) < 0x80) table[character_of(code)] = {&k, code};
  }
  return table;
}();

constexpr bool every_printable_has_a_key() {
  for (unsigned c = 0x20; c < 0x7F; ++c)
    if (!typed_ascii[c].key) return false;
  return true;
}
static_assert(every_printable_has_a_key(), "the keyboard table misses a printable character");

// Control characters: Ctrl with a key of the main block, then the keys that type one of their
// own, which win (0x0D is Enter, not Ctrl-M). Extended codes (character 0) type no character,
// and the grey duplicates (keypad Enter) stand aside.
constexpr std::array<Code, 32> control_codes = [] {
  std::array<Code, 32> table{};
  for (const PcKey& k : keyboard)
    if (k.kind == Kind::types && k.ctrl != 0 && character_of(k.ctrl) < 0x20)
      table[character_of(k.ctrl)] = k.ctrl;
  for (const PcKey& k : keyboard) {
    if (k.kind != Kind::own) continue;
    for (Code code : {k.plain, k.ctrl})
      if (character_of(code) != 0 && character_of(code) < 0x20 && (code >> 8) != 0xE0)
        table[character_of(code)] = code;
  }
  return table;
}();

constexpr bool every_control_character_has_a_key() {
  for (Code code : control_codes)
    if (code == 0) return false;
  return true;
}
static_assert(every_control_character_has_a_key(), "a control character has no key");

}  // namespace

Code code_of_ascii(unsigned char c) {
  return c < typed_ascii.size() ? typed_ascii[c].code : 0;
}

Code code_of_control(unsigned char c) {
  return c < control_codes.size() ? control_codes[c] : 0;
}

Code alt_code_of_ascii(unsigned char c) {
  if (c >= typed_ascii.size() || !typed_ascii[c].key) return 0;
  return typed_ascii[c].key->alt;
}

std::optional<Code> code_of_character(char32_t u) {
  if (u >= 0x20 && u < 0x7F) return code_of_ascii(static_cast<unsigned char>(u));
  const auto byte = cp437::from_unicode(u);
  if (!byte) return std::nullopt;
  return bios(0, *byte);
}

std::vector<Code> codes_of_text(std::span<const unsigned char> text) {
  std::vector<Code> codes;
  while (!text.empty()) {
    const utf8::Char c = utf8::read_char(text, true);
    if (c.result == utf8::Read::character)
      if (const auto code = code_of_character(c.u)) codes.push_back(*code);
    text = text.subspan(c.length);
  }
  return codes;
}

}  // namespace pc_keys
