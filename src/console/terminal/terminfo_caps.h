// SPDX-License-Identifier: GPL-2.0-or-later
// What the terminfo database says of a terminal type: only what decides whether the screen
// can be shown and in how many colours. Read through the ncurses terminfo library alone;
// the screen itself is drawn with our own escape sequences.
#pragma once

#include "result/result.h"

struct TerminfoCaps {
  bool known{false};              // the database has an entry for the type
  bool cursor_addressing{false};  // the entry moves the cursor to a row and column (cup)
  int colours{-1};                // its colour count ("colors"); -1 when it names none
};

TerminfoCaps terminfo_caps(const char* term);

// Whether a terminal of type `term` can show the screen, else why not. A type the
// database does not know is given the benefit of the doubt, as terminals today all take the
// sequences the screen is drawn with.
Result<void> check_terminal_type(const char* term, const TerminfoCaps& caps);
