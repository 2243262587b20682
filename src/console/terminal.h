// The terminal as the program's screen and keyboard.
#pragma once

#include <optional>

#include "console/terminal_colour.h"

// What the command line decided about the terminal; what is left unset is found out from
// the terminal's own description (the locale, COLORTERM, TERM and its terminfo entry).
struct TerminalChoice {
  std::optional<bool> utf8{};  // glyphs as UTF-8, or as raw code page 437 bytes
  std::optional<ColourMode> colours{};
};

// Takes over the controlling terminal for the rest of the run and makes it the active
// console: raw mode, the screen drawn from the top-left corner, keys decoded into BIOS
// codes. Every end of the process gives the terminal back as it found it, with the last
// screen left visible and the shell prompt on a fresh line below it; Ctrl-C, SIGTERM and
// SIGHUP end the run with 128 + the signal's number, Ctrl-Z suspends it. When standard input
// or output is not a terminal, or the terminal cannot show the screen (TERM=dumb, no cursor
// addressing), prints one line on stderr and exits with status 1 before it touches anything.
void open_terminal_console(const TerminalChoice& choice = {});
