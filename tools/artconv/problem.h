// One thing wrong with the screen's source, where it is and what it is.
#pragma once

#include <string>
#include <string_view>

namespace artconv {

struct Problem {
  int line = 0;    // line of the source, 0 when the problem has none
  int row = 0;     // screen row 1-24, 0 when the problem concerns no row
  int column = 0;  // screen column 1-80, 0 when the problem concerns no single cell
  std::string what;
};

// "<source>:<line>: row <r>, column <c>: <what>", leaving out the parts the problem lacks.
std::string describe(const Problem& problem, std::string_view source_name);

}  // namespace artconv
