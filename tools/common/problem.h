// SPDX-License-Identifier: GPL-2.0-or-later
// One thing wrong with a tool's source, where it is and what it is.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace tools {

struct Problem {
  int line = 0;    // line of the source, 0 when the problem has none
  int row = 0;     // screen row, 0 when the problem concerns no row
  int column = 0;  // screen column, 0 when the problem concerns no single cell
  std::string what;

  Problem(int line, std::string what) : line(line), what(std::move(what)) {}
  Problem(int line, int row, int column, std::string what)
      : line(line), row(row), column(column), what(std::move(what)) {}
};

// "<source>:<line>: row <r>, column <c>: <what>", leaving out the parts the problem lacks.
std::string describe(const Problem& problem, std::string_view source_name);

}  // namespace tools
