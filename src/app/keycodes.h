// SPDX-License-Identifier: GPL-2.0-or-later
// BIOS key codes: scan code in the high byte, character in the low. The first three are the
// keys the program acts on; the others are keys it reads and passes over.
#pragma once

inline constexpr int key_up = 0x4800;
inline constexpr int key_down = 0x5000;
inline constexpr int key_enter = 0x1C0D;

inline constexpr int key_left = 0x4B00;
inline constexpr int key_right = 0x4D00;
inline constexpr int key_escape = 0x011B;
inline constexpr int key_f1 = 0x3B00;
inline constexpr int key_ctrl_enter = 0x1C0A;  // a line feed
inline constexpr int key_space = 0x3920;
inline constexpr int key_a = 0x1E61;
inline constexpr int key_h = 0x2368;
inline constexpr int key_s = 0x1F73;
inline constexpr int key_e_acute = 0x0082;  // code page 437's e with acute has no key of its own
inline constexpr int key_e = 0x1265;
inline constexpr int key_y = 0x1579;
inline constexpr int key_backspace = 0x0E08;
inline constexpr int key_tab = 0x0F09;
inline constexpr int key_shift_tab = 0x0F00;
inline constexpr int key_ctrl_a = 0x1E01;
inline constexpr int key_ctrl_g = 0x2207;  // the bell
inline constexpr int key_ctrl_2 = 0x0300;  // a NUL character
inline constexpr int key_alt_enter = 0x1C00;
inline constexpr int key_alt_comma = 0x3300;
inline constexpr int key_ctrl_f1 = 0x5E00;
