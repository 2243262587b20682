// SPDX-License-Identifier: GPL-2.0-or-later
// Colours as a terminal takes them: 24-bit where it can, else the nearest of xterm's 256,
// else the nearest of the 16 SGR colours, or those 16 as bulletin-board terminals take them.
#pragma once

#include <cstdint>
#include <string>

enum class ColourMode {
  truecolor,
  palette256,
  ansi16,
  // The 16 colours of a board's ANSI terminal: bright text as bold with 30-37, backgrounds
  // 40-47 only, and every change a reset followed by the whole look.
  bbs16,
};

struct Rgb {
  std::uint8_t r{0};
  std::uint8_t g{0};
  std::uint8_t b{0};
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// From the terminal's own description: COLORTERM when it names 24-bit colour, else the
// colour count of TERM's terminfo entry (`terminfo_colours`, -1 when unknown), else what
// TERM's name tells.
ColourMode colour_mode_from(const char* colorterm, const char* term, int terminfo_colours);

// A colour as the terminal will show it in a mode, as text or as background: 24-bit RGB, or
// the index it is rounded to (a board's backgrounds: the nearest of its first 8). Two colours
// the terminal shows alike compare equal.
using TerminalColour = std::uint32_t;
TerminalColour terminal_colour(ColourMode mode, Rgb c, bool background = false);

// The SGR parameters (without ESC [ and m) that select a colour as foreground or
// background.
std::string sgr_colour(ColourMode mode, TerminalColour c, bool background);
std::string sgr_colour(ColourMode mode, Rgb c, bool background);

// The SGR parameters of a whole look in ColourMode::bbs16, as in "0;1;5;33;44", from its
// text and background as terminal_colour gives them.
std::string bbs_sgr(TerminalColour fg, TerminalColour bg, bool blink);

// The nearest xterm 256-colour index, and the nearest of the 16 SGR colours (0-7 normal,
// 8-15 bright, in SGR order: black, red, green, yellow, blue, magenta, cyan, white).
int nearest_xterm256(Rgb c);
int nearest_ansi16(Rgb c);
