// SPDX-License-Identifier: GPL-2.0-or-later
// The keys the program acts on, as bioskey(0) gives them (scan code in the high byte,
// character in the low), and keys that the tests type to show that it passes over the rest,
// as the keyboard gives them. All of them come from the PC's key table.
#pragma once

#include "console/pc_keys.h"

namespace keycodes {
constexpr int read(pc_keys::Code code) {
  return *pc_keys::standard_code(code);
}
}  // namespace keycodes

inline constexpr int key_up = keycodes::read(pc_keys::key(pc_keys::Key::up).plain);
inline constexpr int key_down = keycodes::read(pc_keys::key(pc_keys::Key::down).plain);
inline constexpr int key_enter = keycodes::read(pc_keys::key(pc_keys::Key::enter).plain);

inline constexpr int key_left = pc_keys::key(pc_keys::Key::left).plain;
inline constexpr int key_right = pc_keys::key(pc_keys::Key::right).plain;
inline constexpr int key_escape = pc_keys::key(pc_keys::Key::escape).plain;
inline constexpr int key_f1 = pc_keys::key(pc_keys::Key::f1).plain;
inline constexpr int key_f11 = pc_keys::key(pc_keys::Key::f11).plain;
inline constexpr int key_f12 = pc_keys::key(pc_keys::Key::f12).plain;
inline constexpr int key_ctrl_enter = pc_keys::key(pc_keys::Key::enter).ctrl;  // a line feed
inline constexpr int key_space = pc_keys::key(pc_keys::Key::space).plain;
inline constexpr int key_a = pc_keys::key(pc_keys::Key::a).plain;
inline constexpr int key_h = pc_keys::key(pc_keys::Key::h).plain;
inline constexpr int key_s = pc_keys::key(pc_keys::Key::s).plain;
inline constexpr int key_e = pc_keys::key(pc_keys::Key::e).plain;
inline constexpr int key_y = pc_keys::key(pc_keys::Key::y).plain;
// Code page 437's e with acute has no key of its own: Alt and the keypad type it.
inline constexpr int key_e_acute = pc_keys::bios(0, 0x82);
inline constexpr int key_backspace = pc_keys::key(pc_keys::Key::backspace).plain;
inline constexpr int key_tab = pc_keys::key(pc_keys::Key::tab).plain;
inline constexpr int key_shift_tab = pc_keys::key(pc_keys::Key::tab).shift;
inline constexpr int key_ctrl_a = pc_keys::key(pc_keys::Key::a).ctrl;
inline constexpr int key_ctrl_g = pc_keys::key(pc_keys::Key::g).ctrl;       // the bell
inline constexpr int key_ctrl_2 = pc_keys::key(pc_keys::Key::digit2).ctrl;  // a NUL character
inline constexpr int key_alt_enter = pc_keys::key(pc_keys::Key::enter).alt;
inline constexpr int key_alt_comma = pc_keys::key(pc_keys::Key::comma).alt;
inline constexpr int key_ctrl_f1 = pc_keys::key(pc_keys::Key::f1).ctrl;
inline constexpr int key_ctrl_up = pc_keys::key(pc_keys::Key::up).ctrl;
