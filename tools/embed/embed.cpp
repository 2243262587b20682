// SPDX-License-Identifier: GPL-2.0-or-later
// embed: writes a binary file as a comma-separated list of bytes, to be #included inside a
// C++ array initialiser. Fails when the file does not have the expected size, so that a
// built-in table can never be silently short or long; "any" takes a file of any size but
// empty (the web page's files, whose sizes change with their contents).
//
//   embed <input> <output.inc> <expected-size>|any
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: embed <input> <output.inc> <expected-size>\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "embed: cannot read %s\n", argv[1]);
    return 1;
  }
  const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
  const bool any_size = std::string_view(argv[3]) == "any";
  const auto expected = any_size ? bytes.size() : std::strtoul(argv[3], nullptr, 10);
  if (bytes.empty() || bytes.size() != expected) {
    std::fprintf(stderr, "embed: %s has %zu bytes, expected %lu\n", argv[1], bytes.size(),
                 expected);
    return 1;
  }
  std::FILE* out = std::fopen(argv[2], "w");
  if (!out) {
    std::fprintf(stderr, "embed: cannot write %s\n", argv[2]);
    return 1;
  }
  for (std::size_t i = 0; i < bytes.size(); ++i)
    std::fprintf(out, "%u,%c", bytes[i], (i % 24 == 23) ? '\n' : ' ');
  std::fputc('\n', out);
  return std::fclose(out) == 0 ? 0 : 1;
}
