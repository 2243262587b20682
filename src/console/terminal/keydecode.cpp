// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/terminal/keydecode.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "console/pc_keys.h"
#include "console/utf8_char.h"

namespace keys {
namespace {

using pc_keys::Key;

constexpr unsigned char esc = 0x1B;

constexpr std::uint16_t escape_code = pc_keys::key(Key::escape).plain;
constexpr std::uint16_t backspace_code = pc_keys::key(Key::backspace).plain;

constexpr Decoded key(std::size_t length, std::uint16_t code) {
  return {Decode::key, length, code};
}
constexpr Decoded drop(std::size_t length) {
  return {Decode::drop, length, 0};
}
constexpr Decoded need_more() {
  return {Decode::need_more, 0, 0};
}

constexpr bool is_digit(unsigned char c) {
  return c >= '0' && c <= '9';
}

// ESC and a byte: the code of Alt with the key that sends it, 0 where the PC has none.
// Terminals send DEL or BS for Backspace.
std::uint16_t alt_code(unsigned char c) {
  switch (c) {
    case '\r':
      return pc_keys::key(Key::enter).alt;
    case '\b':
    case 0x7F:
      return pc_keys::key(Key::backspace).alt;
    case '\t':
      return pc_keys::key(Key::tab).alt;
    default:
      return pc_keys::alt_code_of_ascii(c);
  }
}

// The bytes a terminal sends after ESC for a key pressed with Alt (Meta).
constexpr bool takes_alt(unsigned char c) {
  return (c >= 0x20 && c < 0x7F) || c == '\r' || c == '\b' || c == 0x7F || c == '\t';
}

// ESC and such a byte: the key with Alt, or a drop where the PC has no code for it.
Decoded alt_key(unsigned char c) {
  const std::uint16_t code = alt_code(c);
  return code != 0 ? key(2, code) : drop(2);
}

// ---- Extended keys --------------------------------------------------------------------------

// An extended key: its codes alone and with Shift, Ctrl or Alt (0: the PC has none).
using Extended = pc_keys::PcKey;
constexpr const Extended& up = pc_keys::key(Key::up);
constexpr const Extended& down = pc_keys::key(Key::down);
constexpr const Extended& right = pc_keys::key(Key::right);
constexpr const Extended& left = pc_keys::key(Key::left);
constexpr const Extended& home = pc_keys::key(Key::home);
constexpr const Extended& end = pc_keys::key(Key::end);
constexpr const Extended& page_up = pc_keys::key(Key::page_up);
constexpr const Extended& page_down = pc_keys::key(Key::page_down);
constexpr const Extended& insert = pc_keys::key(Key::insert);
constexpr const Extended& del = pc_keys::key(Key::del);
// Shift+Tab, which terminals send as a key of its own.
constexpr Extended back_tab{Key::tab, "Shift+Tab", pc_keys::Kind::own, pc_keys::key(Key::tab).shift,
                            pc_keys::key(Key::tab).shift};
constexpr const Extended& f(int n) {
  return pc_keys::function_key(n);
}

// Keys named by the final letter of a CSI or SS3 sequence.
struct ByLetter {
  unsigned char final_byte{0};
  Extended key{};
};
constexpr std::array<ByLetter, 11> keys_by_letter{{
    {'A', up},
    {'B', down},
    {'C', right},
    {'D', left},
    {'H', home},
    {'F', end},
    {'P', f(1)},
    {'Q', f(2)},
    {'R', f(3)},
    {'S', f(4)},
    {'Z', back_tab},
}};

// Keys named by the number of a CSI ... ~ sequence: the VT220's editing keypad (1 Find and
// 4 Select are what terminals send for Home and End, rxvt sends 7 and 8) and xterm's
// function keys, whose numbers skip 16 and 22.
struct ByNumber {
  int number{0};
  Extended key{};
};
constexpr std::array<ByNumber, 20> keys_by_number{{
    {1, home},      {7, home},  {4, end},   {8, end},    {2, insert}, {3, del},    {5, page_up},
    {6, page_down}, {11, f(1)}, {12, f(2)}, {13, f(3)},  {14, f(4)},  {15, f(5)},  {17, f(6)},
    {18, f(7)},     {19, f(8)}, {20, f(9)}, {21, f(10)}, {23, f(11)}, {24, f(12)},
}};

std::optional<Extended> key_of_letter(unsigned char final_byte) {
  for (const ByLetter& e : keys_by_letter) {
    if (e.final_byte == final_byte) return e.key;
  }
  return std::nullopt;
}

std::optional<Extended> key_of_number(int number) {
  for (const ByNumber& e : keys_by_number) {
    if (e.number == number) return e.key;
  }
  return std::nullopt;
}

// xterm's modifier parameter is 1 + (Shift 1 | Alt 2 | Ctrl 4 | Meta 8); 0 means absent. The
// PC has codes for one of Shift, Ctrl or Alt at a time; any other combination has none.
std::optional<std::uint16_t> code_with_modifier(const Extended& k, int modifier) {
  std::uint16_t code = 0;
  switch (modifier) {
    case 0:
    case 1:
      code = k.plain;
      break;
    case 2:
      code = k.shift;
      break;
    case 3:
      code = k.alt;
      break;
    case 5:
      code = k.ctrl;
      break;
  }
  if (code == 0) return std::nullopt;
  return code;
}

// ---- Escape sequences -----------------------------------------------------------------------

// A CSI or SS3 sequence: ESC, the introducer, parameter bytes, intermediate bytes, one final.
constexpr bool is_parameter(unsigned char c) {
  return c >= 0x30 && c <= 0x3F;
}
constexpr bool is_intermediate(unsigned char c) {
  return c >= 0x20 && c <= 0x2F;
}
constexpr bool is_final(unsigned char c) {
  return c >= 0x40 && c <= 0x7E;
}

// Up to two numeric parameters ("1;5"); an empty one is 0. Anything else (private markers,
// sub-parameters, a third number) belongs to no key.
struct Numbers {
  std::array<int, 2> value{0, 0};
  std::size_t count{0};
};
std::optional<Numbers> parse_numbers(std::span<const unsigned char> bytes) {
  constexpr int saturation = 10000;  // larger than any key number, small enough not to wrap
  Numbers n{};
  if (bytes.empty()) return n;
  n.count = 1;
  for (unsigned char c : bytes) {
    if (c == ';') {
      if (n.count == n.value.size()) return std::nullopt;
      ++n.count;
    } else if (is_digit(c)) {
      int& v = n.value[n.count - 1];
      v = std::min(v * 10 + (c - '0'), saturation);
    } else {
      return std::nullopt;
    }
  }
  return n;
}

// A lone ESC: wait for what follows, or, when nothing more is coming, the Escape key.
Decoded lone_escape(bool final) {
  return final ? key(1, escape_code) : need_more();
}

// The start of a sequence that has not ended: wait for the rest, or, when nothing more is
// coming, ESC and the introducer alone were the introducer typed with Alt; a sequence cut
// off later than that is no key, and none of it becomes text.
Decoded unfinished_sequence(std::span<const unsigned char> in, bool final) {
  if (!final) return need_more();
  return in.size() == 2 ? alt_key(in[1]) : drop(in.size());
}

Decoded extended_key(std::size_t length, const Extended& k, int modifier) {
  const auto code = code_with_modifier(k, modifier);
  return code ? key(length, *code) : drop(length);
}

// A complete sequence of `length` bytes: the key it names, or a drop of all of it.
Decoded interpret(unsigned char introducer, std::span<const unsigned char> parameters,
                  bool has_intermediates, unsigned char final_byte, std::size_t length) {
  const auto numbers = parse_numbers(parameters);
  if (has_intermediates || !numbers) return drop(length);
  const auto [first, second] = numbers->value;

  if (final_byte == '~' && introducer == '[') {
    const auto k = key_of_number(first);
    return k ? extended_key(length, *k, second) : drop(length);
  }
  const auto k = key_of_letter(final_byte);
  if (!k) return drop(length);
  // "ESC O 2 P": a lone SS3 parameter is the modifier. Otherwise the first is the key
  // number, 1 or absent, and the second the modifier ("ESC [ 1 ; 5 A").
  if (introducer == 'O' && numbers->count == 1) return extended_key(length, *k, first);
  if (first > 1) return drop(length);
  return extended_key(length, *k, second);
}

// An X10 mouse report: ESC [ M and three raw bytes (button, column, row). The raw bytes can
// be anything, so they are counted, never decoded.
constexpr std::size_t x10_report_bytes = 6;

Decoded decode_sequence(std::span<const unsigned char> in, bool final) {
  const unsigned char introducer = in[1];
  // The linux console's F1-F5: ESC [ [ A to ESC [ [ E.
  if (introducer == '[' && in.size() >= 3 && in[2] == '[') {
    if (in.size() == 3) return unfinished_sequence(in, final);
    if (in[3] >= 'A' && in[3] <= 'E') return key(4, f(in[3] - 'A' + 1).plain);
    return drop(3);
  }

  const std::size_t limit = std::min(in.size(), max_sequence_bytes);
  std::size_t i = 2;
  while (i < limit && is_parameter(in[i])) ++i;
  const std::size_t parameters_end = i;
  while (i < limit && is_intermediate(in[i])) ++i;
  if (i == limit)
    return in.size() >= max_sequence_bytes ? drop(limit) : unfinished_sequence(in, final);
  // A byte that cannot continue the sequence ends it unfinished; it starts the next key. Right
  // after ESC and the introducer, those two were the introducer typed with Alt.
  if (!is_final(in[i])) return i == 2 ? alt_key(in[1]) : drop(i);

  const std::size_t length = i + 1;
  if (introducer == '[' && in[i] == 'M' && length == 3) {
    if (in.size() >= x10_report_bytes) return drop(x10_report_bytes);
    return final ? drop(in.size()) : need_more();
  }
  return interpret(introducer, in.subspan(2, parameters_end - 2), i > parameters_end, in[i],
                   length);
}

// ---- UTF-8 text -----------------------------------------------------------------------------

// A character beyond ASCII: its code page 437 form, or a drop where it has none.
Decoded decode_utf8(std::span<const unsigned char> in, bool final) {
  const utf8::Char c = utf8::read_char(in, final);
  if (c.result == utf8::Read::need_more) return need_more();
  if (c.result == utf8::Read::malformed) return drop(c.length);
  const auto code = pc_keys::code_of_character(c.u);
  return code ? key(c.length, *code) : drop(c.length);
}

// ---- Alt ------------------------------------------------------------------------------------

// ESC and a character beyond ASCII: Alt with a key the PC keyboard does not have, dropped
// whole. ESC before malformed input is the Escape key; the next call drops the rest.
Decoded alt_non_ascii(std::span<const unsigned char> in, bool utf8, bool final) {
  if (!utf8) return drop(2);
  const utf8::Char c = utf8::read_char(in.subspan(1), final);
  if (c.result == utf8::Read::need_more) return need_more();
  if (c.result == utf8::Read::character) return drop(1 + c.length);
  return key(1, escape_code);
}

Decoded decode_escape(std::span<const unsigned char> in, bool utf8, bool final) {
  if (in.size() == 1) return lone_escape(final);
  const unsigned char next = in[1];
  if (next == '[' || next == 'O') return decode_sequence(in, final);
  if (takes_alt(next)) return alt_key(next);
  if (next >= 0x80) return alt_non_ascii(in, utf8, final);
  // ESC before any other control byte is the Escape key; that byte is a key of its own.
  return key(1, escape_code);
}

}  // namespace

Decoded decode(std::span<const unsigned char> input, bool utf8, bool final, bool doorway) {
  if (input.empty()) return need_more();
  const unsigned char b = input[0];
  if (doorway && b == 0x00) {
    if (input.size() == 1) return final ? key(1, pc_keys::code_of_control(0x00)) : need_more();
    // NUL NUL names no key: the PC's scan codes start at 1.
    return input[1] ? key(2, pc_keys::bios(input[1], 0)) : drop(2);
  }
  if (b == esc) return decode_escape(input, utf8, final);
  if (b < 0x20) return key(1, pc_keys::code_of_control(b));
  if (b == 0x7F) return key(1, backspace_code);
  if (b < 0x80) return key(1, pc_keys::code_of_ascii(b));
  if (!utf8) return key(1, pc_keys::bios(0, b));
  return decode_utf8(input, final);
}

}  // namespace keys
