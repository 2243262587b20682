// compose: turns the tune's score into the HSC-Tracker module that the program embeds.
//
//   compose <score> <out.hsc>
//
// Nothing is written unless the score is sound and the module keeps the program's layout
// (11 instruments, 26 order entries over 13 patterns, 16,563 bytes). Every problem found is
// reported with its score line, so that a musician can fix them in one go.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "compose/module.h"
#include "compose/score_check.h"
#include "compose/score_parse.h"

namespace {

constexpr std::size_t problems_shown_max = 40;

int refuse(const std::vector<compose::Problem>& problems, const char* score_name) {
  for (std::size_t i = 0; i < problems.size() && i < problems_shown_max; ++i)
    std::fprintf(stderr, "%s\n", compose::describe(problems[i], score_name).c_str());
  if (problems.size() > problems_shown_max)
    std::fprintf(stderr, "%s: ... and %zu more\n", score_name,
                 problems.size() - problems_shown_max);
  std::fprintf(stderr, "compose: %zu problem(s) in %s; nothing written\n", problems.size(),
               score_name);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: compose <score> <out.hsc>\n");
    return 2;
  }
  const char* score_name = argv[1];
  std::ifstream in(score_name, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "compose: cannot read %s\n", score_name);
    return 1;
  }
  const std::string text{std::istreambuf_iterator<char>(in), {}};

  const compose::ParsedScore parsed = compose::parse_score(text);
  if (!parsed.problems.empty()) return refuse(parsed.problems, score_name);
  const std::vector<compose::Problem> unsound = compose::check_score(parsed.score);
  if (!unsound.empty()) return refuse(unsound, score_name);

  const compose::Module module = compose::build_module(parsed.score);
  const std::vector<compose::Problem> off_layout = compose::check_module(module);
  if (!off_layout.empty()) return refuse(off_layout, score_name);

  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(module.data()),
            static_cast<std::streamsize>(module.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "compose: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
