// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/window/window_keys.h"

#include <array>
#include <cstring>
#include <span>

#include "console/terminal/keydecode.h"

namespace window_keys {
namespace {

constexpr std::uint16_t bios(unsigned scan, unsigned character) {
  return static_cast<std::uint16_t>((scan & 0xFF) << 8 | (character & 0xFF));
}

// How a key's press becomes a code.
enum class Kind {
  types,   // types its character as text; only its Ctrl and Alt codes come from the table
  keypad,  // a keypad digit key: `plain` is its editing key, `shift` its digit
  own,     // gives its own code in every state
};

// One key of the PC keyboard, by its place: the codes it gives alone, with Shift, Ctrl and
// Alt (0: the PC gives none).
struct PcKey {
  SDL_Scancode key{SDL_SCANCODE_UNKNOWN};
  Kind kind{Kind::own};
  std::uint16_t plain{0};
  std::uint16_t shift{0};
  std::uint16_t ctrl{0};
  std::uint16_t alt{0};
};

constexpr PcKey types(SDL_Scancode key, std::uint16_t ctrl, std::uint16_t alt) {
  return {key, Kind::types, 0, 0, ctrl, alt};
}
constexpr PcKey own(SDL_Scancode key, std::uint16_t plain, std::uint16_t shift, std::uint16_t ctrl,
                    std::uint16_t alt) {
  return {key, Kind::own, plain, shift, ctrl, alt};
}
constexpr PcKey keypad(SDL_Scancode key, std::uint16_t editing, std::uint16_t digit,
                       std::uint16_t ctrl) {
  return {key, Kind::keypad, editing, digit, ctrl, 0};
}

// A letter: Ctrl gives its control character, Alt its scan code alone.
constexpr PcKey letter(SDL_Scancode key, unsigned scan, char c) {
  return types(key, bios(scan, static_cast<unsigned>(c - 'a' + 1)), bios(scan, 0));
}

constexpr std::array pc_keys{
    // The top row. Alt with a digit: 0x78 (Alt-1) to 0x81 (Alt-0), then - and =.
    own(SDL_SCANCODE_ESCAPE, 0x011B, 0x011B, 0x011B, 0x0100),
    types(SDL_SCANCODE_1, 0, 0x7800),
    types(SDL_SCANCODE_2, 0x0300, 0x7900),
    types(SDL_SCANCODE_3, 0, 0x7A00),
    types(SDL_SCANCODE_4, 0, 0x7B00),
    types(SDL_SCANCODE_5, 0, 0x7C00),
    types(SDL_SCANCODE_6, 0x071E, 0x7D00),
    types(SDL_SCANCODE_7, 0, 0x7E00),
    types(SDL_SCANCODE_8, 0, 0x7F00),
    types(SDL_SCANCODE_9, 0, 0x8000),
    types(SDL_SCANCODE_0, 0, 0x8100),
    types(SDL_SCANCODE_MINUS, 0x0C1F, 0x8200),
    types(SDL_SCANCODE_EQUALS, 0, 0x8300),
    own(SDL_SCANCODE_BACKSPACE, 0x0E08, 0x0E08, 0x0E7F, 0x0E00),
    own(SDL_SCANCODE_TAB, 0x0F09, 0x0F00, 0x9400, 0xA500),
    letter(SDL_SCANCODE_Q, 0x10, 'q'),
    letter(SDL_SCANCODE_W, 0x11, 'w'),
    letter(SDL_SCANCODE_E, 0x12, 'e'),
    letter(SDL_SCANCODE_R, 0x13, 'r'),
    letter(SDL_SCANCODE_T, 0x14, 't'),
    letter(SDL_SCANCODE_Y, 0x15, 'y'),
    letter(SDL_SCANCODE_U, 0x16, 'u'),
    letter(SDL_SCANCODE_I, 0x17, 'i'),
    letter(SDL_SCANCODE_O, 0x18, 'o'),
    letter(SDL_SCANCODE_P, 0x19, 'p'),
    types(SDL_SCANCODE_LEFTBRACKET, 0x1A1B, 0x1A00),
    types(SDL_SCANCODE_RIGHTBRACKET, 0x1B1D, 0x1B00),
    own(SDL_SCANCODE_RETURN, 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00),
    letter(SDL_SCANCODE_A, 0x1E, 'a'),
    letter(SDL_SCANCODE_S, 0x1F, 's'),
    letter(SDL_SCANCODE_D, 0x20, 'd'),
    letter(SDL_SCANCODE_F, 0x21, 'f'),
    letter(SDL_SCANCODE_G, 0x22, 'g'),
    letter(SDL_SCANCODE_H, 0x23, 'h'),
    letter(SDL_SCANCODE_J, 0x24, 'j'),
    letter(SDL_SCANCODE_K, 0x25, 'k'),
    letter(SDL_SCANCODE_L, 0x26, 'l'),
    types(SDL_SCANCODE_SEMICOLON, 0, 0x2700),
    types(SDL_SCANCODE_APOSTROPHE, 0, 0x2800),
    types(SDL_SCANCODE_GRAVE, 0, 0x2900),
    types(SDL_SCANCODE_BACKSLASH, 0x2B1C, 0x2B00),
    letter(SDL_SCANCODE_Z, 0x2C, 'z'),
    letter(SDL_SCANCODE_X, 0x2D, 'x'),
    letter(SDL_SCANCODE_C, 0x2E, 'c'),
    letter(SDL_SCANCODE_V, 0x2F, 'v'),
    letter(SDL_SCANCODE_B, 0x30, 'b'),
    letter(SDL_SCANCODE_N, 0x31, 'n'),
    letter(SDL_SCANCODE_M, 0x32, 'm'),
    types(SDL_SCANCODE_COMMA, 0, 0x3300),
    types(SDL_SCANCODE_PERIOD, 0, 0x3400),
    types(SDL_SCANCODE_SLASH, 0, 0x3500),
    types(SDL_SCANCODE_SPACE, 0x3920, 0x3920),
    // The 102-key keyboard's extra key beside the left Shift.
    types(SDL_SCANCODE_NONUSBACKSLASH, 0, 0),
    // F1-F10: alone 0x3B-0x44, with Shift 0x54-0x5D, Ctrl 0x5E-0x67, Alt 0x68-0x71; F11 and
    // F12 came later, with codes of their own.
    own(SDL_SCANCODE_F1, 0x3B00, 0x5400, 0x5E00, 0x6800),
    own(SDL_SCANCODE_F2, 0x3C00, 0x5500, 0x5F00, 0x6900),
    own(SDL_SCANCODE_F3, 0x3D00, 0x5600, 0x6000, 0x6A00),
    own(SDL_SCANCODE_F4, 0x3E00, 0x5700, 0x6100, 0x6B00),
    own(SDL_SCANCODE_F5, 0x3F00, 0x5800, 0x6200, 0x6C00),
    own(SDL_SCANCODE_F6, 0x4000, 0x5900, 0x6300, 0x6D00),
    own(SDL_SCANCODE_F7, 0x4100, 0x5A00, 0x6400, 0x6E00),
    own(SDL_SCANCODE_F8, 0x4200, 0x5B00, 0x6500, 0x6F00),
    own(SDL_SCANCODE_F9, 0x4300, 0x5C00, 0x6600, 0x7000),
    own(SDL_SCANCODE_F10, 0x4400, 0x5D00, 0x6700, 0x7100),
    own(SDL_SCANCODE_F11, 0x8500, 0x8700, 0x8900, 0x8B00),
    own(SDL_SCANCODE_F12, 0x8600, 0x8800, 0x8A00, 0x8C00),
    // The editing and arrow keys beside the keypad give the keypad's codes; Shift adds
    // nothing, Alt gives the enhanced keyboard's codes for them.
    own(SDL_SCANCODE_INSERT, 0x5200, 0x5200, 0x9200, 0xA200),
    own(SDL_SCANCODE_DELETE, 0x5300, 0x5300, 0x9300, 0xA300),
    own(SDL_SCANCODE_HOME, 0x4700, 0x4700, 0x7700, 0x9700),
    own(SDL_SCANCODE_END, 0x4F00, 0x4F00, 0x7500, 0x9F00),
    own(SDL_SCANCODE_PAGEUP, 0x4900, 0x4900, 0x8400, 0x9900),
    own(SDL_SCANCODE_PAGEDOWN, 0x5100, 0x5100, 0x7600, 0xA100),
    own(SDL_SCANCODE_UP, 0x4800, 0x4800, 0x8D00, 0x9800),
    own(SDL_SCANCODE_DOWN, 0x5000, 0x5000, 0x9100, 0xA000),
    own(SDL_SCANCODE_LEFT, 0x4B00, 0x4B00, 0x7300, 0x9B00),
    own(SDL_SCANCODE_RIGHT, 0x4D00, 0x4D00, 0x7400, 0x9D00),
    // The keypad: its operators and Enter in every state, its digit keys by Num Lock.
    own(SDL_SCANCODE_KP_DIVIDE, 0x352F, 0x352F, 0x9500, 0xA400),
    own(SDL_SCANCODE_KP_MULTIPLY, 0x372A, 0x372A, 0x9600, 0x3700),
    own(SDL_SCANCODE_KP_MINUS, 0x4A2D, 0x4A2D, 0x8E00, 0x4A00),
    own(SDL_SCANCODE_KP_PLUS, 0x4E2B, 0x4E2B, 0x9000, 0x4E00),
    own(SDL_SCANCODE_KP_ENTER, 0x1C0D, 0x1C0D, 0x1C0A, 0xA600),
    keypad(SDL_SCANCODE_KP_7, 0x4700, 0x4737, 0x7700),
    keypad(SDL_SCANCODE_KP_8, 0x4800, 0x4838, 0x8D00),
    keypad(SDL_SCANCODE_KP_9, 0x4900, 0x4939, 0x8400),
    keypad(SDL_SCANCODE_KP_4, 0x4B00, 0x4B34, 0x7300),
    keypad(SDL_SCANCODE_KP_5, 0x4C00, 0x4C35, 0x8F00),
    keypad(SDL_SCANCODE_KP_6, 0x4D00, 0x4D36, 0x7400),
    keypad(SDL_SCANCODE_KP_1, 0x4F00, 0x4F31, 0x7500),
    keypad(SDL_SCANCODE_KP_2, 0x5000, 0x5032, 0x9100),
    keypad(SDL_SCANCODE_KP_3, 0x5100, 0x5133, 0x7600),
    keypad(SDL_SCANCODE_KP_0, 0x5200, 0x5230, 0x9200),
    keypad(SDL_SCANCODE_KP_PERIOD, 0x5300, 0x532E, 0x9300),
};

const PcKey* pc_key(SDL_Scancode key) {
  for (const PcKey& k : pc_keys)
    if (k.key == key) return &k;
  return nullptr;
}

// The value of a keypad digit key, or nullopt for any other key.
std::optional<unsigned> keypad_digit(SDL_Scancode key) {
  if (key == SDL_SCANCODE_KP_0) return 0u;
  if (key >= SDL_SCANCODE_KP_1 && key <= SDL_SCANCODE_KP_9)
    return static_cast<unsigned>(key - SDL_SCANCODE_KP_1 + 1);
  return std::nullopt;
}

bool alt_held(std::uint16_t modifiers) {
  return (modifiers & KMOD_ALT) != 0;
}
bool ctrl_held(std::uint16_t modifiers) {
  return (modifiers & KMOD_CTRL) != 0;
}
bool shift_held(std::uint16_t modifiers) {
  return (modifiers & KMOD_SHIFT) != 0;
}

std::optional<std::uint16_t> code(std::uint16_t c) {
  return c ? std::optional<std::uint16_t>(c) : std::nullopt;
}

}  // namespace

std::optional<std::uint16_t> code_of_key(SDL_Scancode key, std::uint16_t modifiers) {
  const PcKey* k = pc_key(key);
  if (!k) return std::nullopt;
  if (alt_held(modifiers)) return code(k->alt);
  if (ctrl_held(modifiers)) return code(k->ctrl);
  switch (k->kind) {
    case Kind::types:
      return std::nullopt;
    case Kind::keypad: {
      const bool digits = ((modifiers & KMOD_NUM) != 0) != shift_held(modifiers);
      return code(digits ? k->shift : k->plain);
    }
    case Kind::own:
      break;
  }
  return code(shift_held(modifiers) ? k->shift : k->plain);
}

void Keyboard::feed(const SDL_Event& event, std::deque<std::uint16_t>& keys) {
  switch (event.type) {
    case SDL_KEYDOWN:
      key_down(event.key, keys);
      break;
    case SDL_KEYUP:
      key_up(event.key, keys);
      break;
    case SDL_TEXTINPUT:
      text(event.text.text, keys);
      break;
    default:
      break;
  }
}

void Keyboard::key_down(const SDL_KeyboardEvent& e, std::deque<std::uint16_t>& keys) {
  const SDL_Scancode key = e.keysym.scancode;
  const std::uint16_t modifiers = e.keysym.mod;
  const PcKey* k = pc_key(key);
  // Only a key that types, pressed without Ctrl and Alt, lets its text through.
  drop_text_ = k && (k->kind != Kind::types || alt_held(modifiers) || ctrl_held(modifiers));
  if (alt_held(modifiers)) {
    if (const auto digit = keypad_digit(key)) {
      alt_number_ = (alt_number_.value_or(0) * 10 + *digit) % 256;
      return;
    }
  }
  if (const auto c = code_of_key(key, modifiers)) keys.push_back(*c);
}

void Keyboard::key_up(const SDL_KeyboardEvent& e, std::deque<std::uint16_t>& keys) {
  const SDL_Scancode key = e.keysym.scancode;
  if (key != SDL_SCANCODE_LALT && key != SDL_SCANCODE_RALT) return;
  // Alt with keypad digits: the character of the number, with no scan code; 0 types nothing.
  if (alt_number_ && *alt_number_ != 0) keys.push_back(bios(0, *alt_number_));
  alt_number_.reset();
}

void Keyboard::text(const char* utf8, std::deque<std::uint16_t>& keys) {
  if (drop_text_) {
    drop_text_ = false;
    return;
  }
  const auto* bytes = reinterpret_cast<const unsigned char*>(utf8);
  std::span<const unsigned char> rest(bytes, std::strlen(utf8));
  while (!rest.empty()) {
    const keys::Decoded d = keys::decode(rest, true, true);
    if (d.result == keys::Decode::key) keys.push_back(d.code);
    rest = rest.subspan(std::max<std::size_t>(1, d.length));
  }
}

}  // namespace window_keys
