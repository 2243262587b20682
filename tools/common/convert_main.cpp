// SPDX-License-Identifier: GPL-2.0-or-later
#include "common/convert_main.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace tools {
namespace {

// Runs a converter from its command line to its exit status: reads the source whole, calls make,
// then either prints the problems or writes the bytes. The problems decide which: when there are
// some, the bytes are ignored. This limit caps only the problems printed, while the closing line
// gives the full count.
constexpr std::size_t problems_shown_max = 40;

int refuse(const std::vector<Problem>& problems, const char* name, const char* source_name) {
  for (std::size_t i = 0; i < problems.size() && i < problems_shown_max; ++i)
    std::fprintf(stderr, "%s\n", describe(problems[i], source_name).c_str());
  if (problems.size() > problems_shown_max)
    std::fprintf(stderr, "%s: ... and %zu more\n", source_name,
                 problems.size() - problems_shown_max);
  std::fprintf(stderr, "%s: %zu problem(s) in %s; nothing written\n", name, problems.size(),
               source_name);
  return 1;
}

}  // namespace

int convert_main(int argc, char** argv, const char* name, const char* usage,
                 const std::function<Made(const std::string& source)>& make) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s %s\n", name, usage);
    return 2;
  }
  const char* source_name = argv[1];
  std::ifstream in(source_name, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "%s: cannot read %s\n", name, source_name);
    return 1;
  }
  const std::string source{std::istreambuf_iterator<char>(in), {}};

  // Runs before the output is opened, since opening truncates a file that is already there.
  const Made made = make(source);
  if (!made.problems.empty()) return refuse(made.problems, name, source_name);

  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(made.bytes.data()),
            static_cast<std::streamsize>(made.bytes.size()));
  // Closing flushes the buffer, so a late write failure shows in the test below.
  out.close();
  if (!out) {
    std::fprintf(stderr, "%s: cannot write %s\n", name, argv[2]);
    return 1;
  }
  return 0;
}

}  // namespace tools
