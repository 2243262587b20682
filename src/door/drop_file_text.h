// SPDX-License-Identifier: GPL-2.0-or-later
// What the drop files' readers share: the one opening of a drop file's text, lines as boards
// end them, numbers as boards write them, and the refusals' wording.
#pragma once

#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "door/drop_file.h"

namespace drop_text {

// A drop file's lines, numbered from 1 as boards number them.
class Lines {
 public:
  explicit Lines(std::vector<std::string_view> lines) : lines_(std::move(lines)) {}
  std::string_view operator()(int n) const { return lines_[static_cast<std::size_t>(n - 1)]; }

 private:
  std::vector<std::string_view> lines_;
};

// What a reader does with a drop file of its format: takes what its lines say into the
// reading, or refuses it with the reason.
using Parse = void (*)(const Lines& line, DropFileReading& r);

// Reads `text` as a drop file of `count` lines: one with fewer is refused, and the first
// `count` lines of one with enough go to `parse`.
DropFileReading read(std::string_view text, std::size_t count, Parse parse);

// Line `n` names the COM port of a board that hands the door the caller on standard input
// and output, whatever the port (COM0 being a local caller): takes it so, or refuses a line
// that names no port as `what` says one looks. Answers whether it was taken.
bool standard_io_port(const Lines& line, int n, const char* what, DropFileReading& r);

// The first `most` lines of `text`, ended by CR LF or LF (the last one perhaps by nothing).
std::vector<std::string_view> lines(std::string_view text, std::size_t most);
std::string_view trimmed(std::string_view s);
// A whole decimal number from 0 to `most`, spaces around it allowed, or nothing.
std::optional<int> number(std::string_view s, int most = std::numeric_limits<int>::max());
// "COM0:" (a local caller), "COM1:" ...: the port's number, or nothing. The colon may be
// left out, and the letters may be in either case.
std::optional<int> com_port(std::string_view s);
// Whether `s` is `word`, letters in either case, spaces around it allowed.
bool is_word(std::string_view s, std::string_view word);

// "line 9 (minutes left) is not valid"
std::string bad_line(int line, const char* what);
// "it has 10 lines, not 11"
std::string too_few_lines(std::size_t count, std::size_t needed);

}  // namespace drop_text
