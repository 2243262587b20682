// SPDX-License-Identifier: GPL-2.0-or-later
// The keyboard of the window: SDL's key and text events -> PC BIOS key codes (scan code << 8
// | character, as the keyboard buffers them and int 16h function 10h gives them), the way the
// PC's keyboard and BIOS make them, from the PC's own table (console/pc_keys.h).
//
// - A key that types a character (letters, digits, punctuation, Space) types it through
//   SDL's text events, in the layout the desktop has set; its character takes the code
//   page 437 form and the scan code of the US key that types it, and one that has no code
//   page 437 form is dropped.
// - With Ctrl or Alt held, the same key gives the PC's Ctrl or Alt code for its place on the
//   keyboard (Ctrl-A 0x1E01, Alt-A 0x1E00), or nothing where the PC has none (Ctrl-1); the
//   character SDL types for it then is not typed.
// - Every other key (Escape, Backspace, Tab, Enter, F1-F12, the editing and arrow keys, the
//   keypad) gives its code from the table, Alt before Ctrl before Shift, as the BIOS reads
//   them. The keypad's digit keys give digits with Num Lock on and Shift up (or the other way
//   round), else the editing key they carry; Alt with keypad digits types the character of
//   that decimal number when Alt is let go.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>

#include "console/pc_keys.h"

namespace window_keys {

// Where each PC key is on the keyboards SDL and the browsers report: SDL's scancode and the
// name a browser's KeyboardEvent.code gives the same place. Plain data, so that other
// keyboards (the web page's) can be made from it.
struct KeyPlace {
  SDL_Scancode scancode{SDL_SCANCODE_UNKNOWN};
  std::string_view code;
  pc_keys::Key key{};
};
extern const std::array<KeyPlace, 91> key_places;

// The code a key press gives on its own, or nullopt: none, or (for a key that types) its
// character comes as text.
std::optional<std::uint16_t> code_of_key(SDL_Scancode key, std::uint16_t modifiers);

// Follows SDL's keyboard events and queues the BIOS codes they make, oldest first.
class Keyboard {
 public:
  void feed(const SDL_Event& event, std::deque<std::uint16_t>& keys);

 private:
  void key_down(const SDL_KeyboardEvent& e, std::deque<std::uint16_t>& keys);
  void key_up(const SDL_KeyboardEvent& e, std::deque<std::uint16_t>& keys);
  void text(const char* utf8, std::deque<std::uint16_t>& keys);

  // The key just pressed gave its code itself: the text SDL types for it is not typed.
  bool drop_text_{false};
  // The decimal number typed on the keypad while Alt is held.
  std::optional<unsigned> alt_number_{};
};

}  // namespace window_keys
