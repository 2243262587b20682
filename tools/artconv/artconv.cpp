// artconv: converts the background screen's text source into the 3,840-byte screen image
// that the program embeds, and refuses a source that is malformed or whose lower area
// leaves the layout the program writes over.
//
//   artconv <template.art> <out.bin>
//
// Nothing is written unless the source is sound. Every problem found is reported with its
// line, row and column, so that an artist can fix them in one go.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "artconv/art_parse.h"
#include "artconv/layout.h"

namespace {

constexpr std::size_t problems_shown_max = 40;

int refuse(const std::vector<artconv::Problem>& problems, const char* source_name) {
  for (std::size_t i = 0; i < problems.size() && i < problems_shown_max; ++i)
    std::fprintf(stderr, "%s\n", artconv::describe(problems[i], source_name).c_str());
  if (problems.size() > problems_shown_max)
    std::fprintf(stderr, "%s: ... and %zu more\n", source_name,
                 problems.size() - problems_shown_max);
  std::fprintf(stderr, "artconv: %zu problem(s) in %s; nothing written\n", problems.size(),
               source_name);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: artconv <template.art> <out.bin>\n");
    return 2;
  }
  const char* source_name = argv[1];
  std::ifstream in(source_name, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "artconv: cannot read %s\n", source_name);
    return 1;
  }
  const std::string source{std::istreambuf_iterator<char>(in), {}};

  const artconv::ParsedArt art = artconv::parse_art(source);
  if (!art.problems.empty()) return refuse(art.problems, source_name);

  std::vector<artconv::Problem> layout_problems = artconv::check_layout(art.screen);
  for (artconv::Problem& problem : layout_problems)
    problem.line = art.glyph_row_line[problem.row - 1];
  if (!layout_problems.empty()) return refuse(layout_problems, source_name);

  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(art.screen.data()),
            static_cast<std::streamsize>(art.screen.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "artconv: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
