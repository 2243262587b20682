// BIOS key codes the program acts on: scan code in the high byte, character in the low.
#pragma once

inline constexpr int key_up = 0x4800;
inline constexpr int key_down = 0x5000;
inline constexpr int key_enter = 0x1C0D;
