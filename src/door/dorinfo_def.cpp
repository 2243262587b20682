// SPDX-License-Identifier: GPL-2.0-or-later
// DORINFOn.DEF, the 13-line drop file: the lines the door reads, as drop_file.h lists them.
#include <limits>

#include "door/drop_file.h"
#include "door/drop_file_text.h"

using drop_text::bad_line;
using drop_text::trimmed;

namespace {

constexpr std::size_t dorinfo_lines = 13;
constexpr int most = std::numeric_limits<int>::max();

}  // namespace

DropFileReading read_dorinfo_def(std::string_view text, int node) {
  DropFileReading r;
  DropFile& f = r.file;
  f.node = node;
  const std::vector<std::string_view> lines = drop_text::lines(text, dorinfo_lines);
  auto line = [&](int n) { return lines[static_cast<std::size_t>(n - 1)]; };
  if (lines.size() < dorinfo_lines) {
    r.refusal = drop_text::too_few_lines(lines.size(), dorinfo_lines);
    return r;
  }
  // Local or a serial port, the board hands the door the caller on standard input and output.
  if (!drop_text::com_port(line(4))) {
    r.refusal = bad_line(4, "COM port, as COM0 or COM1");
    return r;
  }
  f.comm = CommType::local;
  r.connection_known = true;

  f.board = line(1);
  f.baud = trimmed(line(5));
  const std::string_view first = trimmed(line(7)), last = trimmed(line(8));
  f.real_name = std::string(first) + (first.empty() || last.empty() ? "" : " ") + std::string(last);
  f.handle = f.real_name;
  f.security = trimmed(line(11));
  const auto graphics = drop_text::number(line(10), 0, 2);
  const auto minutes = drop_text::number(line(12), 0, most);
  if (minutes) f.minutes_left = *minutes;
  if (!graphics) {
    r.refusal = bad_line(10, "graphics 0, 1 or 2");
  } else if (!minutes) {
    r.refusal = bad_line(12, "minutes left");
  } else {
    // 2 is Avatar, which a board's terminal offers beside ANSI.
    f.emulation = *graphics == 0   ? Emulation::ascii
                  : *graphics == 1 ? Emulation::ansi
                                   : Emulation::avatar;
    if (f.emulation == Emulation::ascii) {
      r.refusal = "the caller's terminal is ASCII (graphics 0): the door needs ANSI";
      r.only_ascii = true;
    }
  }
  return r;
}
