// One thing wrong with a score, and where.
#pragma once

#include <string>
#include <string_view>

namespace compose {

struct Problem {
  int line = 0;  // score line, 0 when the problem concerns the score as a whole
  std::string what;
};

// "<score>:<line>: <what>", or "<score>: <what>" for a problem without a line.
std::string describe(const Problem& problem, std::string_view score_name);

}  // namespace compose
