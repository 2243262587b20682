// SPDX-License-Identifier: GPL-2.0-or-later
// The PC text colours the program uses, and `color`, the one way it sets them.
#pragma once

inline constexpr int black = 0;
inline constexpr int blue = 1;
inline constexpr int magenta = 5;
inline constexpr int light_grey = 7;
inline constexpr int dark_grey = 8;
inline constexpr int yellow = 14;
inline constexpr int white = 15;

// Sets the text colour, then the background colour, for all following console output.
void color(int text, int back);
