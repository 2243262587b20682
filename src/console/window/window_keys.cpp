// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/window/window_keys.h"

#include <array>
#include <cstring>
#include <span>

#include "console/pc_keys.h"

namespace window_keys {

using pc_keys::Key;

// clang-format off
const std::array<KeyPlace, 91> key_places{{
    {SDL_SCANCODE_ESCAPE, "Escape", Key::escape},
    {SDL_SCANCODE_1, "Digit1", Key::digit1},
    {SDL_SCANCODE_2, "Digit2", Key::digit2},
    {SDL_SCANCODE_3, "Digit3", Key::digit3},
    {SDL_SCANCODE_4, "Digit4", Key::digit4},
    {SDL_SCANCODE_5, "Digit5", Key::digit5},
    {SDL_SCANCODE_6, "Digit6", Key::digit6},
    {SDL_SCANCODE_7, "Digit7", Key::digit7},
    {SDL_SCANCODE_8, "Digit8", Key::digit8},
    {SDL_SCANCODE_9, "Digit9", Key::digit9},
    {SDL_SCANCODE_0, "Digit0", Key::digit0},
    {SDL_SCANCODE_MINUS, "Minus", Key::minus},
    {SDL_SCANCODE_EQUALS, "Equal", Key::equal},
    {SDL_SCANCODE_BACKSPACE, "Backspace", Key::backspace},
    {SDL_SCANCODE_TAB, "Tab", Key::tab},
    {SDL_SCANCODE_Q, "KeyQ", Key::q},
    {SDL_SCANCODE_W, "KeyW", Key::w},
    {SDL_SCANCODE_E, "KeyE", Key::e},
    {SDL_SCANCODE_R, "KeyR", Key::r},
    {SDL_SCANCODE_T, "KeyT", Key::t},
    {SDL_SCANCODE_Y, "KeyY", Key::y},
    {SDL_SCANCODE_U, "KeyU", Key::u},
    {SDL_SCANCODE_I, "KeyI", Key::i},
    {SDL_SCANCODE_O, "KeyO", Key::o},
    {SDL_SCANCODE_P, "KeyP", Key::p},
    {SDL_SCANCODE_LEFTBRACKET, "BracketLeft", Key::bracket_left},
    {SDL_SCANCODE_RIGHTBRACKET, "BracketRight", Key::bracket_right},
    {SDL_SCANCODE_RETURN, "Enter", Key::enter},
    {SDL_SCANCODE_A, "KeyA", Key::a},
    {SDL_SCANCODE_S, "KeyS", Key::s},
    {SDL_SCANCODE_D, "KeyD", Key::d},
    {SDL_SCANCODE_F, "KeyF", Key::f},
    {SDL_SCANCODE_G, "KeyG", Key::g},
    {SDL_SCANCODE_H, "KeyH", Key::h},
    {SDL_SCANCODE_J, "KeyJ", Key::j},
    {SDL_SCANCODE_K, "KeyK", Key::k},
    {SDL_SCANCODE_L, "KeyL", Key::l},
    {SDL_SCANCODE_SEMICOLON, "Semicolon", Key::semicolon},
    {SDL_SCANCODE_APOSTROPHE, "Quote", Key::quote},
    {SDL_SCANCODE_GRAVE, "Backquote", Key::backquote},
    {SDL_SCANCODE_BACKSLASH, "Backslash", Key::backslash},
    {SDL_SCANCODE_Z, "KeyZ", Key::z},
    {SDL_SCANCODE_X, "KeyX", Key::x},
    {SDL_SCANCODE_C, "KeyC", Key::c},
    {SDL_SCANCODE_V, "KeyV", Key::v},
    {SDL_SCANCODE_B, "KeyB", Key::b},
    {SDL_SCANCODE_N, "KeyN", Key::n},
    {SDL_SCANCODE_M, "KeyM", Key::m},
    {SDL_SCANCODE_COMMA, "Comma", Key::comma},
    {SDL_SCANCODE_PERIOD, "Period", Key::period},
    {SDL_SCANCODE_SLASH, "Slash", Key::slash},
    {SDL_SCANCODE_SPACE, "Space", Key::space},
    {SDL_SCANCODE_NONUSBACKSLASH, "IntlBackslash", Key::intl_backslash},
    {SDL_SCANCODE_F1, "F1", Key::f1},
    {SDL_SCANCODE_F2, "F2", Key::f2},
    {SDL_SCANCODE_F3, "F3", Key::f3},
    {SDL_SCANCODE_F4, "F4", Key::f4},
    {SDL_SCANCODE_F5, "F5", Key::f5},
    {SDL_SCANCODE_F6, "F6", Key::f6},
    {SDL_SCANCODE_F7, "F7", Key::f7},
    {SDL_SCANCODE_F8, "F8", Key::f8},
    {SDL_SCANCODE_F9, "F9", Key::f9},
    {SDL_SCANCODE_F10, "F10", Key::f10},
    {SDL_SCANCODE_F11, "F11", Key::f11},
    {SDL_SCANCODE_F12, "F12", Key::f12},
    {SDL_SCANCODE_INSERT, "Insert", Key::insert},
    {SDL_SCANCODE_DELETE, "Delete", Key::del},
    {SDL_SCANCODE_HOME, "Home", Key::home},
    {SDL_SCANCODE_END, "End", Key::end},
    {SDL_SCANCODE_PAGEUP, "PageUp", Key::page_up},
    {SDL_SCANCODE_PAGEDOWN, "PageDown", Key::page_down},
    {SDL_SCANCODE_UP, "ArrowUp", Key::up},
    {SDL_SCANCODE_DOWN, "ArrowDown", Key::down},
    {SDL_SCANCODE_LEFT, "ArrowLeft", Key::left},
    {SDL_SCANCODE_RIGHT, "ArrowRight", Key::right},
    {SDL_SCANCODE_KP_DIVIDE, "NumpadDivide", Key::kp_divide},
    {SDL_SCANCODE_KP_MULTIPLY, "NumpadMultiply", Key::kp_multiply},
    {SDL_SCANCODE_KP_MINUS, "NumpadSubtract", Key::kp_minus},
    {SDL_SCANCODE_KP_PLUS, "NumpadAdd", Key::kp_plus},
    {SDL_SCANCODE_KP_ENTER, "NumpadEnter", Key::kp_enter},
    {SDL_SCANCODE_KP_7, "Numpad7", Key::kp_7},
    {SDL_SCANCODE_KP_8, "Numpad8", Key::kp_8},
    {SDL_SCANCODE_KP_9, "Numpad9", Key::kp_9},
    {SDL_SCANCODE_KP_4, "Numpad4", Key::kp_4},
    {SDL_SCANCODE_KP_5, "Numpad5", Key::kp_5},
    {SDL_SCANCODE_KP_6, "Numpad6", Key::kp_6},
    {SDL_SCANCODE_KP_1, "Numpad1", Key::kp_1},
    {SDL_SCANCODE_KP_2, "Numpad2", Key::kp_2},
    {SDL_SCANCODE_KP_3, "Numpad3", Key::kp_3},
    {SDL_SCANCODE_KP_0, "Numpad0", Key::kp_0},
    {SDL_SCANCODE_KP_PERIOD, "NumpadDecimal", Key::kp_period},
}};
// clang-format on

namespace {

// Looks the scancode up by a plain search through key_places and answers a pointer into the PC's
// table, or nullptr for a key the PC keyboard did not have. Callers must test for nullptr before
// they read a kind or a code.
const pc_keys::PcKey* pc_key(SDL_Scancode scancode) {
  for (const KeyPlace& place : key_places)
    if (place.scancode == scancode) return &pc_keys::key(place.key);
  return nullptr;
}

// The value of a keypad digit key, or nullopt for any other key.
std::optional<unsigned> keypad_digit(SDL_Scancode key) {
  // SDL numbers the keypad's 0 after its 9, not before its 1, so 0 needs a test of its own.
  if (key == SDL_SCANCODE_KP_0) return 0u;
  // The scancodes of keypad 1 to 9 follow one another, so the distance from keypad 1 gives the
  // value: keypad 5 is 4 places on, and 4 + 1 = 5.
  if (key >= SDL_SCANCODE_KP_1 && key <= SDL_SCANCODE_KP_9)
    return static_cast<unsigned>(key - SDL_SCANCODE_KP_1 + 1);
  return std::nullopt;
}

// KMOD_ALT holds the bits of the left and the right Alt key, so either one counts; the masks for
// Ctrl and Shift work the same way.
bool alt_held(std::uint16_t modifiers) {
  return (modifiers & KMOD_ALT) != 0;
}
bool ctrl_held(std::uint16_t modifiers) {
  return (modifiers & KMOD_CTRL) != 0;
}
bool shift_held(std::uint16_t modifiers) {
  return (modifiers & KMOD_SHIFT) != 0;
}

// A zero in the PC's table marks a combination that gives no code. Turning it into nullopt here
// keeps a 0 from being queued as if it were a key.
std::optional<std::uint16_t> code(std::uint16_t c) {
  return c ? std::optional<std::uint16_t>(c) : std::nullopt;
}

}  // namespace

// Depends only on its arguments and the table, so the same press gives the same code whatever was
// typed before. What needs memory, such as Alt with keypad digits, is left to Keyboard.
std::optional<std::uint16_t> code_of_key(SDL_Scancode key, std::uint16_t modifiers) {
  const pc_keys::PcKey* k = pc_key(key);
  if (!k) return std::nullopt;
  // Alt and Ctrl each return at once, even when their code is zero: with both held, a key without
  // an Alt code gives nothing rather than its Ctrl code. They are also tested before the kind,
  // because a key that types does have codes of its own under Alt and Ctrl.
  if (alt_held(modifiers)) return code(k->alt);
  if (ctrl_held(modifiers)) return code(k->ctrl);
  switch (k->kind) {
    // The character arrives later as SDL_TEXTINPUT in the desktop's layout; a code given here as
    // well would type it twice.
    case pc_keys::Kind::types:
      return std::nullopt;
    case pc_keys::Kind::keypad: {
      // Num Lock and Shift cancel each other, so the digits come when exactly one of them is on.
      // The digit is the shifted entry of the table: keypad 7 with Num Lock on and Shift up takes
      // k->shift, and with both on it takes k->plain, the editing key.
      const bool digits = ((modifiers & KMOD_NUM) != 0) != shift_held(modifiers);
      return code(digits ? k->shift : k->plain);
    }
    case pc_keys::Kind::own:
      break;
  }
  return code(shift_held(modifiers) ? k->shift : k->plain);
}

// Events must come in the order SDL reports them, since a key press decides what happens to the
// text that follows it. Other event types are ignored, so a caller may pass on whatever it has no
// use for.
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

// Settles first whether the text that may follow is to be dropped, then either adds a digit to the
// Alt number or queues the key's own code. drop_text_ is set afresh at each press, so a key that
// brings no text, such as F1, cannot swallow the character of the next one. A key missing from the
// table leaves it false, and any text it types still comes through.
void Keyboard::key_down(const SDL_KeyboardEvent& e, std::deque<std::uint16_t>& keys) {
  const SDL_Scancode key = e.keysym.scancode;
  const std::uint16_t modifiers = e.keysym.mod;
  const pc_keys::PcKey* k = pc_key(key);
  // Only a key that types, pressed without Ctrl and Alt, lets its text through.
  drop_text_ =
      k && (k->kind != pc_keys::Kind::types || alt_held(modifiers) || ctrl_held(modifiers));
  if (alt_held(modifiers)) {
    if (const auto digit = keypad_digit(key)) {
      // Each digit moves the number one decimal place up and the remainder keeps it within a byte:
      // 3, 2, 1 gives 3, then 32, then 321 % 256 = 65. The digit returns without queuing a code,
      // as the character is only known once Alt is let go.
      alt_number_ = (alt_number_.value_or(0) * 10 + *digit) % 256;
      return;
    }
  }
  if (const auto c = code_of_key(key, modifiers)) keys.push_back(*c);
}

void Keyboard::key_up(const SDL_KeyboardEvent& e, std::deque<std::uint16_t>& keys) {
  const SDL_Scancode key = e.keysym.scancode;
  // Letting go of either Alt key ends the number, even if the other is still down; the release of
  // other keys has no effect.
  if (key != SDL_SCANCODE_LALT && key != SDL_SCANCODE_RALT) return;
  // Alt with keypad digits: the character of the number, with no scan code; 0 types nothing.
  if (alt_number_ && *alt_number_ != 0) keys.push_back(pc_keys::bios(0, *alt_number_));
  // Cleared even when nothing was typed, so that the next number starts from no digits. A number
  // whose remainder is 0, such as 256, also ends here without a character.
  alt_number_.reset();
}

void Keyboard::text(const char* utf8, std::deque<std::uint16_t>& keys) {
  // The flag covers one text event and is then used up. Without it Ctrl or Alt with a letter could
  // give both its code and the letter.
  if (drop_text_) {
    drop_text_ = false;
    return;
  }
  const auto* bytes = reinterpret_cast<const unsigned char*>(utf8);
  // One text event may hold several characters; their codes are queued in the order of the text.
  for (std::uint16_t code : pc_keys::codes_of_text({bytes, std::strlen(utf8)}))
    keys.push_back(code);
}

}  // namespace window_keys
