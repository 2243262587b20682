// SPDX-License-Identifier: GPL-2.0-or-later
// Timed text output: typewriter, the three-shade sweep, and the key-wait spinner.
#pragma once

// Writes `string` at the cursor, one character every 100 ms.
void type(const char* string);
// Writes `string` at the cursor with a sweeping highlight (white, light grey, dark grey),
// 85 ms a step; ends with the whole string dark grey and the cursor right after it. The
// string holds at least three characters and fits on the row with a column to spare.
void fancytype(const char* string);
// The key prompt of dofancywait and where it stands; its spinners turn inside the brackets.
inline constexpr char press_a_key[] = "[ ] Press A Key [ ]";
inline constexpr int press_a_key_column = 28;
inline constexpr int press_a_key_row = 24;
// The spinners' columns: the blank inside each pair of brackets.
inline constexpr int left_spinner_column = press_a_key_column + 1;
inline constexpr int right_spinner_column =
    press_a_key_column + static_cast<int>(sizeof press_a_key - 1) - 2;
static_assert(press_a_key[left_spinner_column - press_a_key_column] == ' ' &&
              press_a_key[right_spinner_column - press_a_key_column] == ' ');

// Shows "[ ] Press A Key [ ]" on row 24 with two spinners until a key is pressed, and takes
// one character of it.
void dofancywait();
