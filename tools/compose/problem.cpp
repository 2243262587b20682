/*
 * Turns a score problem into one message line, with its line number when positive.
 */
#include "compose/problem.h"

namespace compose {

std::string describe(const Problem& problem, std::string_view score_name) {
  std::string text{score_name};
  if (problem.line > 0) text += ":" + std::to_string(problem.line);
  return text + ": " + problem.what;
}

}  // namespace compose
