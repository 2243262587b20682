// SPDX-License-Identifier: GPL-2.0-or-later
// compose: turns the tune's score into the HSC-Tracker module that the program embeds.
//
//   compose <score> <out.hsc>
//
// Nothing is written unless the score is sound and the module keeps the program's layout
// (11 instruments, 26 order entries over 13 patterns, 16,563 bytes). Every problem found is
// reported with its score line, so that a musician can fix them in one go.
#include "common/convert_main.h"
#include "compose/module.h"
#include "compose/score_check.h"
#include "compose/score_parse.h"

namespace {

tools::Made convert(const std::string& text) {
  const compose::ParsedScore parsed = compose::parse_score(text);
  if (!parsed.problems.empty()) return {{}, parsed.problems};
  const std::vector<tools::Problem> unsound = compose::check_score(parsed.score);
  if (!unsound.empty()) return {{}, unsound};

  const compose::Module module = compose::build_module(parsed.score);
  const std::vector<tools::Problem> off_layout = compose::check_module(module);
  if (!off_layout.empty()) return {{}, off_layout};
  return {{module.begin(), module.end()}, {}};
}

}  // namespace

int main(int argc, char** argv) {
  return tools::convert_main(argc, argv, "compose", "<score> <out.hsc>", convert);
}
