// SPDX-License-Identifier: GPL-2.0-or-later
// The terminal as the program's screen and keyboard.
#pragma once

#include <memory>
#include <optional>

#include "console/open_console.h"
#include "console/terminal/terminal_colour.h"

// What the command line decided about the terminal; what is left unset is found out from
// the terminal's own description (the locale, COLORTERM, TERM and its terminfo entry).
struct TerminalChoice {
  std::optional<bool> utf8{};  // glyphs as UTF-8, or as raw code page 437 bytes
  std::optional<ColourMode> colours{};
  // The fade on the terminal's own palette (OSC 4), as the VGA moves its DAC, or by sending
  // the cells again in their new colours; unset: asked of the terminal.
  std::optional<bool> palette{};
};

// Takes over the controlling terminal for the run and makes it the active console: raw mode,
// the screen drawn from the top-left corner, keys decoded into BIOS codes. Giving it back
// leaves the last screen visible and the shell prompt on a fresh line below it. Ctrl-C,
// SIGTERM and SIGHUP end the run (RunEnded, 128 + the signal's number), Ctrl-Z suspends it.
// When standard input or output is not a terminal, or the terminal cannot show the screen
// (TERM=dumb, no cursor addressing), prints one line on stderr and throws a refusal with
// status 1 before it touches anything.
std::unique_ptr<OpenConsole> open_terminal_console(const TerminalChoice& choice = {});

// A bulletin board's caller, connected to the door: a socket the board left open (telnet),
// or standard input and output.
struct DoorConnection {
  int in_fd{0};
  int out_fd{1};
  bool telnet{false};       // telnet framing: commands stripped, 0xFF doubled
  int line_bytes_per_s{0};  // how fast the caller's line is, as the board says; 0: unknown
};

// Makes the caller's connection the active console for the run, as open_terminal_console
// does the terminal, but with no terminal to ask: the screen is always
// 80 x 25, and unless `choice` says otherwise glyphs go as raw code page 437 and colours as
// BBS terminals take them (ColourMode::bbs16). Standard input and output that are a tty are
// taken as the terminal is. Standard error stays closed to the program until it ends: it may
// be the caller's socket.
//
// `ask_ansi`: first ask the caller's terminal where its cursor is, as only an ANSI terminal
// answers (keys typed meanwhile are kept). One that does not answer within a short time gets
// nothing: the connection is left as it was found, standard error is the board's again
// (unless it is the caller's connection), and nothing is returned, so that the caller can be
// turned away.
std::unique_ptr<OpenConsole> open_door_console(const DoorConnection& connection,
                                               const TerminalChoice& choice = {},
                                               bool ask_ansi = false);
