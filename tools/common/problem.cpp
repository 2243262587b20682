// SPDX-License-Identifier: GPL-2.0-or-later
#include "common/problem.h"

namespace tools {

// Builds the printed form of a problem from left to right, taking 0 as absent; a column is printed
// only together with its row.
std::string describe(const Problem& problem, std::string_view source_name) {
  std::string text{source_name};
  if (problem.line > 0) text += ":" + std::to_string(problem.line);
  text += ": ";
  if (problem.row > 0) {
    text += "row " + std::to_string(problem.row);
    if (problem.column > 0) text += ", column " + std::to_string(problem.column);
    text += ": ";
  }
  return text + problem.what;
}

}  // namespace tools
