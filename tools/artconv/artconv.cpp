// SPDX-License-Identifier: GPL-2.0-or-later
// artconv: converts the background screen's text source into the 3,840-byte screen image
// that the program embeds, and refuses a source that is malformed or whose lower area
// leaves the layout the program writes over.
//
//   artconv <template.art> <out.bin>
//
// Nothing is written unless the source is sound. Every problem found is reported with its
// line, row and column, so that an artist can fix them in one go.
#include "artconv/art_parse.h"
#include "artconv/layout.h"
#include "common/convert_main.h"

namespace {

tools::Made convert(const std::string& source) {
  const artconv::ParsedArt art = artconv::parse_art(source);
  if (!art.problems.empty()) return {{}, art.problems};

  std::vector<tools::Problem> layout_problems = artconv::check_layout(art.screen);
  for (tools::Problem& problem : layout_problems)
    problem.line = art.glyph_row_line[problem.row - 1];
  if (!layout_problems.empty()) return {{}, layout_problems};
  return {{art.screen.begin(), art.screen.end()}, {}};
}

}  // namespace

int main(int argc, char** argv) {
  return tools::convert_main(argc, argv, "artconv", "<template.art> <out.bin>", convert);
}
