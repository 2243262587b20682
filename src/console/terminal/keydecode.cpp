// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/terminal/keydecode.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "console/cp437.h"

namespace keys {
namespace {

constexpr unsigned char esc = 0x1B;

constexpr std::uint16_t bios(unsigned scan, unsigned character) {
  return static_cast<std::uint16_t>((scan & 0xFF) << 8 | (character & 0xFF));
}

constexpr std::uint16_t escape_code = bios(0x01, esc);
constexpr std::uint16_t backspace_code = bios(0x0E, 0x08);

constexpr Decoded key(std::size_t length, std::uint16_t code) {
  return {Decode::key, length, code};
}
constexpr Decoded drop(std::size_t length) {
  return {Decode::drop, length, 0};
}
constexpr Decoded need_more() {
  return {Decode::need_more, 0, 0};
}

// ---- Text keys ------------------------------------------------------------------------------

// The US keyboard, row by row: a run of keys with consecutive scan codes, what each types
// alone and what it types with Shift. Both characters carry the key's scan code.
struct KeyRun {
  std::uint8_t first_scan{0};
  std::string_view plain;
  std::string_view shifted;
};
constexpr std::array<KeyRun, 5> us_keyboard{{
    {0x02, "1234567890-=", "!@#$%^&*()_+"},
    {0x10, "qwertyuiop[]", "QWERTYUIOP{}"},
    {0x1E, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
    {0x2B, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
    {0x39, " ", " "},
}};

// Scan code of every byte the keyboard types (0 for the bytes it does not).
constexpr std::array<std::uint8_t, 128> scan_of = [] {
  std::array<std::uint8_t, 128> table{};
  for (const KeyRun& run : us_keyboard) {
    for (std::size_t i = 0; i < run.plain.size(); ++i) {
      const auto scan = static_cast<std::uint8_t>(run.first_scan + i);
      table[static_cast<unsigned char>(run.plain[i])] = scan;
      table[static_cast<unsigned char>(run.shifted[i])] = scan;
    }
  }
  return table;
}();

constexpr bool every_printable_has_a_key() {
  for (unsigned c = 0x20; c < 0x7F; ++c) {
    if (scan_of[c] == 0) return false;
  }
  return true;
}
static_assert(every_printable_has_a_key(), "the keyboard table misses a printable character");

// Control bytes as the PC keyboard makes them. Ctrl-letters keep the letter's key; a few
// bytes are keys of their own; the rest are Ctrl with 2, \, ], 6 and -.
constexpr std::array<std::uint16_t, 32> control_codes = [] {
  std::array<std::uint16_t, 32> table{};
  for (unsigned c = 0x01; c <= 0x1A; ++c) table[c] = bios(scan_of['a' + c - 1], c);
  table[0x08] = backspace_code;
  table[0x09] = bios(0x0F, 0x09);  // Tab
  table[0x0A] = bios(0x1C, 0x0A);  // Ctrl-Enter
  table[0x0D] = bios(0x1C, 0x0D);  // Enter
  table[0x1B] = escape_code;
  constexpr std::array<std::pair<unsigned, char>, 5> ctrl_symbols{
      {{0x00, '2'}, {0x1C, '\\'}, {0x1D, ']'}, {0x1E, '6'}, {0x1F, '-'}}};
  for (auto [byte, key_char] : ctrl_symbols) table[byte] = bios(scan_of[key_char], byte);
  return table;
}();

constexpr bool is_digit(unsigned char c) {
  return c >= '0' && c <= '9';
}

// Alt with a key of the main block: the key's scan code and no character, except the number
// row, whose Alt codes are 0x78 (Alt-1) to 0x83 (Alt-=), and the space bar, which has none
// (the PC types a blank). Enter, Backspace and Tab have Alt codes of their own. 0: no code.
constexpr std::array<std::uint16_t, 128> alt_codes = [] {
  std::array<std::uint16_t, 128> table{};
  for (unsigned c = 0x21; c < 0x7F; ++c) {
    const unsigned scan = scan_of[c];
    table[c] = bios(scan >= 0x02 && scan <= 0x0D ? scan + 0x76 : scan, 0);
  }
  table['\r'] = bios(0x1C, 0);
  table['\b'] = table[0x7F] = bios(0x0E, 0);
  table['\t'] = bios(0xA5, 0);
  return table;
}();

// The bytes a terminal sends after ESC for a key pressed with Alt (Meta).
constexpr bool takes_alt(unsigned char c) {
  return (c >= 0x20 && c < 0x7F) || c == '\r' || c == '\b' || c == 0x7F || c == '\t';
}

// ESC and such a byte: the key with Alt, or a drop where the PC has no code for it.
constexpr Decoded alt_key(unsigned char c) {
  return alt_codes[c] != 0 ? key(2, alt_codes[c]) : drop(2);
}

// ---- Extended keys --------------------------------------------------------------------------

// An extended key: its code alone and with Shift, Ctrl or Alt (0: the PC has no code for it).
struct Extended {
  std::uint16_t plain{0};
  std::uint16_t shift{0};
  std::uint16_t ctrl{0};
  std::uint16_t alt{0};
};
// The cursor and editing keys: Shift adds nothing the PC codes could show.
constexpr Extended editing_key(std::uint16_t plain, std::uint16_t ctrl, std::uint16_t alt) {
  return {plain, plain, ctrl, alt};
}
constexpr Extended up = editing_key(0x4800, 0x8D00, 0x9800),
                   down = editing_key(0x5000, 0x9100, 0xA000),
                   right = editing_key(0x4D00, 0x7400, 0x9D00),
                   left = editing_key(0x4B00, 0x7300, 0x9B00),
                   home = editing_key(0x4700, 0x7700, 0x9700),
                   end = editing_key(0x4F00, 0x7500, 0x9F00),
                   page_up = editing_key(0x4900, 0x8400, 0x9900),
                   page_down = editing_key(0x5100, 0x7600, 0xA100),
                   insert = editing_key(0x5200, 0x9200, 0xA200),
                   del = editing_key(0x5300, 0x9300, 0xA300);
// Shift+Tab.
constexpr Extended back_tab{0x0F00, 0x0F00, 0, 0};
// F1 to F10 have consecutive scan codes, in four blocks (alone, Shift, Ctrl, Alt); F11 and F12
// came later, with the 101-key keyboard, and have theirs in pairs.
constexpr std::array<Extended, 12> function_keys = [] {
  std::array<Extended, 12> table{};
  for (unsigned n = 0; n < 10; ++n)
    table[n] = {bios(0x3B + n, 0), bios(0x54 + n, 0), bios(0x5E + n, 0), bios(0x68 + n, 0)};
  for (unsigned n = 0; n < 2; ++n)
    table[10 + n] = {bios(0x85 + n, 0), bios(0x87 + n, 0), bios(0x89 + n, 0), bios(0x8B + n, 0)};
  return table;
}();
constexpr const Extended& f(int n) {
  return function_keys[n - 1];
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

// The UTF-8 character at the start of the input: key, its length and code point `u`; or
// need_more; or drop, the bytes to discard (malformed, or cut short when nothing more is
// coming).
struct Utf8 {
  Decode result{Decode::key};
  std::size_t length{0};
  char32_t u{0};
};

Utf8 parse_utf8(std::span<const unsigned char> in, bool final) {
  const unsigned char lead = in[0];
  Utf8 c{};
  // The range the second byte must lie in rules out overlong forms, surrogates and code
  // points beyond U+10FFFF; every later byte is a plain continuation byte.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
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
    return {Decode::drop, 1};
  }
  for (std::size_t i = 1; i < c.length; ++i) {
    if (i == in.size()) return final ? Utf8{Decode::drop, i} : Utf8{Decode::need_more};
    if (in[i] < low || in[i] > high) return {Decode::drop, 1};
    low = 0x80;
    high = 0xBF;
    c.u = c.u << 6 | (in[i] & 0x3F);
  }
  return c;
}

Decoded decode_utf8(std::span<const unsigned char> in, bool final) {
  const Utf8 c = parse_utf8(in, final);
  if (c.result == Decode::need_more) return need_more();
  if (c.result == Decode::drop) return drop(c.length);
  const auto ch = cp437::from_unicode(c.u);
  return ch ? key(c.length, bios(0, *ch)) : drop(c.length);
}

// ---- Alt ------------------------------------------------------------------------------------

// ESC and a character beyond ASCII: Alt with a key the PC keyboard does not have, dropped
// whole. ESC before malformed input is the Escape key; the next call drops the rest.
Decoded alt_non_ascii(std::span<const unsigned char> in, bool utf8, bool final) {
  if (!utf8) return drop(2);
  const Utf8 c = parse_utf8(in.subspan(1), final);
  if (c.result == Decode::need_more) return need_more();
  if (c.result == Decode::key) return drop(1 + c.length);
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

Decoded decode(std::span<const unsigned char> input, bool utf8, bool final) {
  if (input.empty()) return need_more();
  const unsigned char b = input[0];
  if (b == esc) return decode_escape(input, utf8, final);
  if (b < 0x20) return key(1, control_codes[b]);
  if (b == 0x7F) return key(1, backspace_code);
  if (b < 0x80) return key(1, bios(scan_of[b], b));
  if (!utf8) return key(1, bios(0, b));
  return decode_utf8(input, final);
}

}  // namespace keys
