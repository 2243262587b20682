// SPDX-License-Identifier: GPL-2.0-or-later
// The PC's keyboard: every key of the enhanced (101/102-key) keyboard by its place, with the
// codes the keyboard BIOS gives for it alone and with Shift, Ctrl or Alt, and the two ways the
// BIOS hands them out.
//
// A code is scan code << 8 | character. The table holds the codes as INT 16h function 10h
// gives them, the keyboard buffer's own: the grey keys that the 83-key keyboard did not have
// carry 0xE0 as their character (grey Up 0x48E0, keypad 8 0x4800), or as their scan code
// (grey / 0xE02F, grey Enter 0xE00D). Functions 00h and 01h, the ones bioskey(0) and
// bioskey(1) call, give the old keyboard's codes instead and pass over what it could not type
// (standard_code below).
//
// Every backend makes its keys from this one table: the terminal's decoder from the bytes a
// terminal sends, the window from SDL's key events, the web page from the browser's.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace pc_keys {

using Code = std::uint16_t;

constexpr Code bios(unsigned scan, unsigned character) {
  return static_cast<Code>((scan & 0xFF) << 8 | (character & 0xFF));
}

// The keys, in the order of the table below.
enum class Key : std::uint8_t {
  // clang-format off
  escape, digit1, digit2, digit3, digit4, digit5, digit6, digit7, digit8, digit9, digit0,
  minus, equal, backspace, tab,
  q, w, e, r, t, y, u, i, o, p, bracket_left, bracket_right, enter,
  a, s, d, f, g, h, j, k, l, semicolon, quote, backquote,
  backslash, z, x, c, v, b, n, m, comma, period, slash, space, intl_backslash,
  f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
  insert, del, home, end, page_up, page_down, up, down, left, right,
  kp_divide, kp_multiply, kp_minus, kp_plus, kp_enter,
  kp_7, kp_8, kp_9, kp_4, kp_5, kp_6, kp_1, kp_2, kp_3, kp_0, kp_period,
  // clang-format on
};

// How a press of the key becomes a code.
enum class Kind : std::uint8_t {
  types,   // types a character; which one the layout decides, so only Ctrl and Alt are fixed
  keypad,  // a keypad digit key: `plain` is its editing key, `shift` its digit (Num Lock)
  own,     // gives its own code in every state
};

// The four states of a key whose codes the BIOS tells apart, as flags of `PcKey::added`.
enum Slot : std::uint8_t { plain_slot = 1, shift_slot = 2, ctrl_slot = 4, alt_slot = 8 };

struct PcKey {
  Key key{};
  std::string_view name;
  Kind kind{Kind::own};
  // The codes alone, with Shift, Ctrl and Alt, as function 10h gives them; 0: none.
  Code plain{0};
  Code shift{0};
  Code ctrl{0};
  Code alt{0};
  // The slots whose codes came with the enhanced keyboard though their scan codes are old
  // ones: the BIOS buffers them with the character 0xF0, and functions 00h and 01h pass over
  // them. (Codes with scan codes above 0x84 are the enhanced keyboard's by their number.)
  std::uint8_t added{0};
};

namespace table {

constexpr PcKey own(Key k, std::string_view name, Code plain, Code shift, Code ctrl, Code alt,
                    std::uint8_t added = 0) {
  return {k, name, Kind::own, plain, shift, ctrl, alt, added};
}
// A key of the main block that types `plain` alone and `shifted` with Shift.
constexpr PcKey typing(Key k, std::string_view name, unsigned scan, char plain, char shifted,
                       Code ctrl, Code alt, std::uint8_t added = 0) {
  return {k,
          name,
          Kind::types,
          bios(scan, static_cast<unsigned char>(plain)),
          bios(scan, static_cast<unsigned char>(shifted)),
          ctrl,
          alt,
          added};
}
// A letter: Ctrl gives its control character, Alt its scan code alone.
constexpr PcKey letter(Key k, std::string_view name, unsigned scan, char c) {
  return typing(k, name, scan, c, static_cast<char>(c - 'a' + 'A'),
                bios(scan, static_cast<unsigned>(c - 'a' + 1)), bios(scan, 0));
}
// The top row's digits: Alt gives 0x78 (Alt-1) to 0x81 (Alt-0).
constexpr PcKey digit(Key k, std::string_view name, unsigned scan, char c, char shifted,
                      Code ctrl = 0) {
  return typing(k, name, scan, c, shifted, ctrl, bios(scan + 0x76, 0));
}
// F1 to F10 have consecutive scan codes in four blocks: alone 0x3B, with Shift 0x54, Ctrl
// 0x5E, Alt 0x68. F11 and F12 came with the enhanced keyboard and have theirs in pairs.
constexpr PcKey function(Key k, std::string_view name, unsigned n) {
  if (n <= 10)
    return own(k, name, bios(0x3A + n, 0), bios(0x53 + n, 0), bios(0x5D + n, 0), bios(0x67 + n, 0));
  return own(k, name, bios(0x7A + n, 0), bios(0x7C + n, 0), bios(0x7E + n, 0), bios(0x80 + n, 0));
}
// An editing or arrow key of the grey block: the keypad key's scan code with the grey
// character 0xE0; Shift adds nothing; Alt gives an enhanced code of its own.
constexpr PcKey grey(Key k, std::string_view name, unsigned scan, unsigned ctrl_scan,
                     unsigned alt_scan) {
  return own(k, name, bios(scan, 0xE0), bios(scan, 0xE0), bios(ctrl_scan, 0xE0), bios(alt_scan, 0));
}
constexpr PcKey keypad(Key k, std::string_view name, unsigned scan, char digit, unsigned ctrl_scan,
                       std::uint8_t added = 0) {
  return {k,
          name,
          Kind::keypad,
          bios(scan, 0),
          bios(scan, static_cast<unsigned char>(digit)),
          bios(ctrl_scan, 0),
          0,
          added};
}

}  // namespace table

// clang-format off
inline constexpr std::array keyboard{
    table::own(Key::escape, "Escape", 0x011B, 0x011B, 0x011B, 0x0100, alt_slot),
    table::digit(Key::digit1, "1", 0x02, '1', '!'),
    table::digit(Key::digit2, "2", 0x03, '2', '@', 0x0300),
    table::digit(Key::digit3, "3", 0x04, '3', '#'),
    table::digit(Key::digit4, "4", 0x05, '4', '$'),
    table::digit(Key::digit5, "5", 0x06, '5', '%'),
    table::digit(Key::digit6, "6", 0x07, '6', '^', 0x071E),
    table::digit(Key::digit7, "7", 0x08, '7', '&'),
    table::digit(Key::digit8, "8", 0x09, '8', '*'),
    table::digit(Key::digit9, "9", 0x0A, '9', '('),
    table::digit(Key::digit0, "0", 0x0B, '0', ')'),
    table::typing(Key::minus, "-", 0x0C, '-', '_', 0x0C1F, 0x8200),
    table::typing(Key::equal, "=", 0x0D, '=', '+', 0, 0x8300),
    table::own(Key::backspace, "Backspace", 0x0E08, 0x0E08, 0x0E7F, 0x0E00, alt_slot),
    table::own(Key::tab, "Tab", 0x0F09, 0x0F00, 0x9400, 0xA500),
    table::letter(Key::q, "Q", 0x10, 'q'),
    table::letter(Key::w, "W", 0x11, 'w'),
    table::letter(Key::e, "E", 0x12, 'e'),
    table::letter(Key::r, "R", 0x13, 'r'),
    table::letter(Key::t, "T", 0x14, 't'),
    table::letter(Key::y, "Y", 0x15, 'y'),
    table::letter(Key::u, "U", 0x16, 'u'),
    table::letter(Key::i, "I", 0x17, 'i'),
    table::letter(Key::o, "O", 0x18, 'o'),
    table::letter(Key::p, "P", 0x19, 'p'),
    table::typing(Key::bracket_left, "[", 0x1A, '[', '{', 0x1A1B, 0x1A00, alt_slot),
    table::typing(Key::bracket_right, "]", 0x1B, ']', '}', 0x1B1D, 0x1B00, alt_slot),
    table::own(Key::enter, "Enter", 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00, alt_slot),
    table::letter(Key::a, "A", 0x1E, 'a'),
    table::letter(Key::s, "S", 0x1F, 's'),
    table::letter(Key::d, "D", 0x20, 'd'),
    table::letter(Key::f, "F", 0x21, 'f'),
    table::letter(Key::g, "G", 0x22, 'g'),
    table::letter(Key::h, "H", 0x23, 'h'),
    table::letter(Key::j, "J", 0x24, 'j'),
    table::letter(Key::k, "K", 0x25, 'k'),
    table::letter(Key::l, "L", 0x26, 'l'),
    table::typing(Key::semicolon, ";", 0x27, ';', ':', 0, 0x2700, alt_slot),
    table::typing(Key::quote, "'", 0x28, '\'', '"', 0, 0x2800, alt_slot),
    table::typing(Key::backquote, "`", 0x29, '`', '~', 0, 0x2900, alt_slot),
    table::typing(Key::backslash, "\\", 0x2B, '\\', '|', 0x2B1C, 0x2B00, alt_slot),
    table::letter(Key::z, "Z", 0x2C, 'z'),
    table::letter(Key::x, "X", 0x2D, 'x'),
    table::letter(Key::c, "C", 0x2E, 'c'),
    table::letter(Key::v, "V", 0x2F, 'v'),
    table::letter(Key::b, "B", 0x30, 'b'),
    table::letter(Key::n, "N", 0x31, 'n'),
    table::letter(Key::m, "M", 0x32, 'm'),
    table::typing(Key::comma, ",", 0x33, ',', '<', 0, 0x3300, alt_slot),
    table::typing(Key::period, ".", 0x34, '.', '>', 0, 0x3400, alt_slot),
    table::typing(Key::slash, "/", 0x35, '/', '?', 0, 0x3500, alt_slot),
    // The space bar types a blank whatever is held.
    table::typing(Key::space, "Space", 0x39, ' ', ' ', 0x3920, 0x3920),
    // The 102-key keyboard's extra key beside the left Shift: what it types is the layout's,
    // and the BIOS gives it no Ctrl or Alt code.
    PcKey{Key::intl_backslash, "102nd key", Kind::types},
    table::function(Key::f1, "F1", 1),
    table::function(Key::f2, "F2", 2),
    table::function(Key::f3, "F3", 3),
    table::function(Key::f4, "F4", 4),
    table::function(Key::f5, "F5", 5),
    table::function(Key::f6, "F6", 6),
    table::function(Key::f7, "F7", 7),
    table::function(Key::f8, "F8", 8),
    table::function(Key::f9, "F9", 9),
    table::function(Key::f10, "F10", 10),
    table::function(Key::f11, "F11", 11),
    table::function(Key::f12, "F12", 12),
    table::grey(Key::insert, "Insert", 0x52, 0x92, 0xA2),
    table::grey(Key::del, "Delete", 0x53, 0x93, 0xA3),
    table::grey(Key::home, "Home", 0x47, 0x77, 0x97),
    table::grey(Key::end, "End", 0x4F, 0x75, 0x9F),
    table::grey(Key::page_up, "Page Up", 0x49, 0x84, 0x99),
    table::grey(Key::page_down, "Page Down", 0x51, 0x76, 0xA1),
    table::grey(Key::up, "Up", 0x48, 0x8D, 0x98),
    table::grey(Key::down, "Down", 0x50, 0x91, 0xA0),
    table::grey(Key::left, "Left", 0x4B, 0x73, 0x9B),
    table::grey(Key::right, "Right", 0x4D, 0x74, 0x9D),
    table::own(Key::kp_divide, "Keypad /", 0xE02F, 0xE02F, 0x9500, 0xA400),
    table::own(Key::kp_multiply, "Keypad *", 0x372A, 0x372A, 0x9600, 0x3700, alt_slot),
    table::own(Key::kp_minus, "Keypad -", 0x4A2D, 0x4A2D, 0x8E00, 0x4A00, alt_slot),
    table::own(Key::kp_plus, "Keypad +", 0x4E2B, 0x4E2B, 0x9000, 0x4E00, alt_slot),
    table::own(Key::kp_enter, "Keypad Enter", 0xE00D, 0xE00D, 0xE00A, 0xA600),
    table::keypad(Key::kp_7, "Keypad 7", 0x47, '7', 0x77),
    table::keypad(Key::kp_8, "Keypad 8", 0x48, '8', 0x8D),
    table::keypad(Key::kp_9, "Keypad 9", 0x49, '9', 0x84),
    table::keypad(Key::kp_4, "Keypad 4", 0x4B, '4', 0x73),
    // Keypad 5 without Num Lock typed nothing on the 83-key keyboard.
    table::keypad(Key::kp_5, "Keypad 5", 0x4C, '5', 0x8F, plain_slot),
    table::keypad(Key::kp_6, "Keypad 6", 0x4D, '6', 0x74),
    table::keypad(Key::kp_1, "Keypad 1", 0x4F, '1', 0x75),
    table::keypad(Key::kp_2, "Keypad 2", 0x50, '2', 0x91),
    table::keypad(Key::kp_3, "Keypad 3", 0x51, '3', 0x76),
    table::keypad(Key::kp_0, "Keypad 0", 0x52, '0', 0x92),
    table::keypad(Key::kp_period, "Keypad .", 0x53, '.', 0x93),
};
// clang-format on

constexpr bool in_key_order() {
  for (std::size_t i = 0; i < keyboard.size(); ++i)
    if (static_cast<std::size_t>(keyboard[i].key) != i) return false;
  return keyboard.back().key == Key::kp_period;
}
static_assert(in_key_order(), "the keyboard table lists every key once, in the order of Key");

constexpr const PcKey& key(Key k) {
  return keyboard[static_cast<std::size_t>(k)];
}

// F1 to F12 by number.
constexpr const PcKey& function_key(int n) {
  return key(static_cast<Key>(static_cast<int>(Key::f1) + n - 1));
}

// Whether a code came with the enhanced keyboard: functions 00h and 01h pass over it.
constexpr bool enhanced_only(Code code) {
  if ((code >> 8) > 0x84 && (code >> 8) != 0xE0) return true;
  for (const PcKey& k : keyboard) {
    if (((k.added & plain_slot) && k.plain == code) ||
        ((k.added & shift_slot) && k.shift == code) || ((k.added & ctrl_slot) && k.ctrl == code) ||
        ((k.added & alt_slot) && k.alt == code))
      return true;
  }
  return false;
}

// The code functions 00h and 01h give for a key that function 10h gives as `code`: the grey
// keys as the keypad's (0x48E0 -> 0x4800, 0xE02F -> 0x352F, 0xE00D -> 0x1C0D), nullopt for the
// codes they pass over, every other code unchanged. A character 0xE0 without a scan code is
// code page 437's alpha, typed with Alt and the keypad: it stays.
constexpr std::optional<Code> standard_code(Code code) {
  const unsigned scan = code >> 8, character = code & 0xFF;
  if (scan == 0xE0) return bios(character == 0x0D || character == 0x0A ? 0x1C : 0x35, character);
  if (enhanced_only(code)) return std::nullopt;
  if (character == 0xE0 && scan != 0) return bios(scan, 0);
  return code;
}

// ---- Text ----------------------------------------------------------------------------------
// What typing a character gives, on the US keyboard the table describes.

// The code of the printable ASCII character `c` (0x20 to 0x7E): its key's scan code with it.
Code code_of_ascii(unsigned char c);
// The code of the control character `c` (0x00 to 0x1F) as the keyboard types it: the key
// that is its own (Enter 0x0D, Ctrl-Enter 0x0A, Tab, Backspace 0x08, Escape) or else Ctrl with
// a key (Ctrl-A 0x01, Ctrl-2 0x00, Ctrl-6 0x1E). Every control character has one.
Code code_of_control(unsigned char c);
// The code of Alt with the key that types the printable ASCII character `c`, shifted or not,
// or 0 where the PC has none (Alt-Space types a blank: 0x3920).
Code alt_code_of_ascii(unsigned char c);
// The code of typing the Unicode character `u`: ASCII as above, any other character with a
// code page 437 form as that byte with no scan code (what Alt and the keypad type), nullopt
// for a character the PC cannot type.
std::optional<Code> code_of_character(char32_t u);
// The codes of typing `utf8`, a UTF-8 text, in order; what the PC cannot type and malformed
// bytes give none.
std::vector<Code> codes_of_text(std::span<const unsigned char> utf8);

}  // namespace pc_keys
