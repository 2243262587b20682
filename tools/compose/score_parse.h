// SPDX-License-Identifier: GPL-2.0-or-later
// Reading a score: its text into instruments, patterns and the order list.
//
// The score is line based; ';' starts a comment. Three kinds of line start with a keyword:
//
//   instrument <0-10> <name>  mod 20=.. 40=.. 60=.. 80=.. E0=..  car 20=.. ... E0=..
//                             C0=..  fine=<0-15>
//   pattern <0-12> [name]
//   order <pattern> <pattern> ...            (further order lines continue the list)
//
// and the rows of the pattern above them start with their row number:
//
//   <0-63> | <cell> | <cell> | ... nine cells, one per channel 0-8
//
// A cell is a note and an optional effect (two hex digits, ".." for none). The note is C-4,
// C#4 ... B-7 (octaves 0-7), "..." for none, OFF to release the note that sounds, or Inn
// to change the channel's instrument to nn (a cell of its own, without an effect). Rows
// must come in rising order; a row left out is empty.
#pragma once

#include <string_view>
#include <vector>

#include "common/problem.h"
#include "compose/score.h"

namespace compose {

struct ParsedScore {
  Score score;
  std::vector<tools::Problem> problems;  // empty when every line was understood
};

// Reads every line and reports every line it cannot understand. Whether the score is
// complete (all instruments, patterns and order entries) is check_score's business.
ParsedScore parse_score(std::string_view text);

}  // namespace compose
