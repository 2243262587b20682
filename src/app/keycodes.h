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
