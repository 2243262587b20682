// SPDX-License-Identifier: GPL-2.0-or-later
// The window's keyboard: SDL's key and text events become the BIOS codes a PC gives.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "console/window/window_keys.h"

namespace {

// SDL_Event is a union whose members begin with the same type field, so the two type assignments
// write the same place. The state must agree with the type, as it does in a real event.
SDL_Event key_event(Uint32 type, SDL_Scancode key, Uint16 modifiers) {
  SDL_Event e{};
  e.type = type;
  e.key.type = type;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = key;
  // The key symbol comes from SDL's current layout for that scan code. A different layout is
  // played by the text event instead, as in the case that presses Y and types z.
  e.key.keysym.sym = SDL_GetKeyFromScancode(key);
  e.key.keysym.mod = modifiers;
  return e;
}
SDL_Event down(SDL_Scancode key, Uint16 modifiers = KMOD_NONE) {
  return key_event(SDL_KEYDOWN, key, modifiers);
}
// Modifiers default to none, which suits the release of Alt itself: by then the key no longer
// counts as held.
SDL_Event up(SDL_Scancode key, Uint16 modifiers = KMOD_NONE) {
  return key_event(SDL_KEYUP, key, modifiers);
}
SDL_Event text(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  e.text.type = SDL_TEXTINPUT;
  // One byte is left out of the copy so that the zeroed event keeps its terminating NUL. A longer
  // text would be cut, possibly inside a UTF-8 character.
  std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
  return e;
}

// One keyboard takes the whole sequence, because events depend on earlier ones: a press can make
// the following text count for nothing, and Alt with keypad digits builds up a number. A new
// keyboard per call keeps the cases independent.
std::vector<std::uint16_t> codes_of(const std::vector<SDL_Event>& events) {
  window_keys::Keyboard keyboard;
  std::deque<std::uint16_t> keys;
  for (const SDL_Event& e : events) keyboard.feed(e, keys);
  // Copies the queue, oldest key first. The iterators do not convert to codes, so the braces
  // select the vector's range constructor and not a list of two elements.
  return {keys.begin(), keys.end()};
}

// A key as SDL reports it: its press, then the text it types, if any.
TEST(WindowKeys, EventsBecomeBiosCodes) {
  // Shift reverses Num Lock on the keypad: key 8 gives the digit with either one of them and Up
  // with both or neither.
  constexpr Uint16 shift = KMOD_LSHIFT, ctrl = KMOD_LCTRL, alt = KMOD_LALT, num = KMOD_NUM;
  const struct {
    const char* name;
    // The events are fed in this order, with the text after its press as SDL sends it. Where the
    // press has already settled the matter, the text must add nothing: Ctrl-A followed by "a"
    // gives 0x1E01 alone, and Ctrl-1 followed by "1" gives no code at all.
    std::vector<SDL_Event> events;
    // The high byte is the scan code and the low byte the character: 0x1E61 is scan code 0x1E with
    // 'a'. For typed text the scan code follows the character and not the key pressed, so the Y
    // key typing z gives 0x2C, the code of Z. A low byte of 0xE0 marks a grey key, which tells
    // grey Up, 0x48E0, from the keypad's 0x4800. An empty list means that nothing may be queued.
    std::vector<std::uint16_t> codes;
  } cases[] = {
      {"a letter types through its text", {down(SDL_SCANCODE_A), text("a")}, {0x1E61}},
      {"Shift: the text says which case", {down(SDL_SCANCODE_A, shift), text("A")}, {0x1E41}},
      {"the layout decides the character", {down(SDL_SCANCODE_Y), text("z")}, {0x2C7A}},
      {"a digit", {down(SDL_SCANCODE_1), text("1")}, {0x0231}},
      {"Space", {down(SDL_SCANCODE_SPACE), text(" ")}, {0x3920}},
      {"code page 437 beyond ASCII: no scan code",
       {down(SDL_SCANCODE_LEFTBRACKET), text("ü")},
       {0x0081}},
      {"no code page 437 form: dropped", {down(SDL_SCANCODE_E), text("€")}, {}},
      {"a composed text of two characters", {text("é"), text("ñ")}, {0x0082, 0x00A4}},
      {"Ctrl-A", {down(SDL_SCANCODE_A, ctrl), text("a")}, {0x1E01}},
      {"Ctrl-Shift-A is Ctrl-A", {down(SDL_SCANCODE_A, ctrl | shift), text("A")}, {0x1E01}},
      {"Alt-A", {down(SDL_SCANCODE_A, alt), text("a")}, {0x1E00}},
      {"right Alt counts as Alt", {down(SDL_SCANCODE_X, KMOD_RALT)}, {0x2D00}},
      {"Alt-1 and Alt-=",
       {down(SDL_SCANCODE_1, alt), down(SDL_SCANCODE_EQUALS, alt)},
       {0x7800, 0x8300}},
      {"Ctrl-2, Ctrl-6, Ctrl--",
       {down(SDL_SCANCODE_2, ctrl), down(SDL_SCANCODE_6, ctrl), down(SDL_SCANCODE_MINUS, ctrl)},
       {0x0300, 0x071E, 0x0C1F}},
      {"Ctrl-1 has no code", {down(SDL_SCANCODE_1, ctrl), text("1")}, {}},
      {"Enter, Ctrl-Enter, Alt-Enter",
       {down(SDL_SCANCODE_RETURN), down(SDL_SCANCODE_RETURN, ctrl), down(SDL_SCANCODE_RETURN, alt)},
       {0x1C0D, 0x1C0A, 0x1C00}},
      {"Backspace, Ctrl-Backspace",
       {down(SDL_SCANCODE_BACKSPACE), down(SDL_SCANCODE_BACKSPACE, ctrl)},
       {0x0E08, 0x0E7F}},
      {"Tab, Shift-Tab", {down(SDL_SCANCODE_TAB), down(SDL_SCANCODE_TAB, shift)}, {0x0F09, 0x0F00}},
      {"Escape, Alt-Escape",
       {down(SDL_SCANCODE_ESCAPE), down(SDL_SCANCODE_ESCAPE, alt)},
       {0x011B, 0x0100}},
      {"F1 alone, with Shift, Ctrl, Alt",
       {down(SDL_SCANCODE_F1), down(SDL_SCANCODE_F1, shift), down(SDL_SCANCODE_F1, ctrl),
        down(SDL_SCANCODE_F1, alt)},
       {0x3B00, 0x5400, 0x5E00, 0x6800}},
      {"F10 and F12", {down(SDL_SCANCODE_F10), down(SDL_SCANCODE_F12, shift)}, {0x4400, 0x8800}},
      {"grey arrows: Shift adds nothing, Ctrl and Alt have codes",
       {down(SDL_SCANCODE_UP), down(SDL_SCANCODE_DOWN, shift), down(SDL_SCANCODE_LEFT, ctrl),
        down(SDL_SCANCODE_RIGHT, alt)},
       {0x48E0, 0x50E0, 0x73E0, 0x9D00}},
      {"Home, End, Page Up, Page Down, Insert, Delete",
       {down(SDL_SCANCODE_HOME), down(SDL_SCANCODE_END), down(SDL_SCANCODE_PAGEUP),
        down(SDL_SCANCODE_PAGEDOWN), down(SDL_SCANCODE_INSERT), down(SDL_SCANCODE_DELETE)},
       {0x47E0, 0x4FE0, 0x49E0, 0x51E0, 0x52E0, 0x53E0}},
      {"keypad 8 with Num Lock: the digit, its text not typed again",
       {down(SDL_SCANCODE_KP_8, num), text("8")},
       {0x4838}},
      {"keypad 8 without Num Lock: Up", {down(SDL_SCANCODE_KP_8)}, {0x4800}},
      {"keypad 8, Num Lock and Shift: Up", {down(SDL_SCANCODE_KP_8, num | shift)}, {0x4800}},
      {"keypad 8, Shift alone: the digit", {down(SDL_SCANCODE_KP_8, shift), text("8")}, {0x4838}},
      {"keypad 5 and Ctrl-keypad 5",
       {down(SDL_SCANCODE_KP_5), down(SDL_SCANCODE_KP_5, ctrl)},
       {0x4C00, 0x8F00}},
      {"keypad operators and Enter; / and Enter are grey keys",
       {down(SDL_SCANCODE_KP_PLUS), text("+"), down(SDL_SCANCODE_KP_MINUS), text("-"),
        down(SDL_SCANCODE_KP_MULTIPLY), text("*"), down(SDL_SCANCODE_KP_DIVIDE), text("/"),
        down(SDL_SCANCODE_KP_ENTER), down(SDL_SCANCODE_KP_ENTER, ctrl)},
       {0x4E2B, 0x4A2D, 0x372A, 0xE02F, 0xE00D, 0xE00A}},
      {"Alt-Space types a blank", {down(SDL_SCANCODE_SPACE, alt), text(" ")}, {0x3920}},
      {"Alt and keypad 6, 5: A when Alt is let go",
       {down(SDL_SCANCODE_LALT, alt), down(SDL_SCANCODE_KP_6, alt), down(SDL_SCANCODE_KP_5, alt),
        up(SDL_SCANCODE_KP_5, alt), up(SDL_SCANCODE_LALT)},
       {0x0041}},
      {"Alt and keypad 2, 1, 9: code page 437's 0xDB",
       {down(SDL_SCANCODE_KP_2, alt), down(SDL_SCANCODE_KP_1, alt), down(SDL_SCANCODE_KP_9, alt),
        up(SDL_SCANCODE_RALT)},
       {0x00DB}},
      {"Alt alone types nothing", {down(SDL_SCANCODE_LALT, alt), up(SDL_SCANCODE_LALT)}, {}},
      {"modifiers and unknown keys alone give nothing",
       {down(SDL_SCANCODE_LSHIFT, shift), down(SDL_SCANCODE_CAPSLOCK), down(SDL_SCANCODE_F13)},
       {}},
      {"type-ahead keeps its order",
       {down(SDL_SCANCODE_H, shift), text("H"), down(SDL_SCANCODE_I), text("i"),
        down(SDL_SCANCODE_RETURN)},
       {0x2348, 0x1769, 0x1C0D}},
  };
  // The full list is compared, so a doubled or extra code fails as surely as a wrong one. In the
  // Alt and keypad cases the digits give no codes of their own; the release of either Alt delivers
  // the decimal number with scan code 0, so 6 and 5 make 65, 0x0041, and 2, 1, 9 make 219, 0x00DB.
  // An Alt released without digits delivers nothing.
  for (const auto& c : cases) EXPECT_EQ(codes_of(c.events), c.codes) << c.name;
}

}  // namespace
