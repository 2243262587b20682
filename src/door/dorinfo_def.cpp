// SPDX-License-Identifier: GPL-2.0-or-later
// DORINFOn.DEF, the 13-line drop file: the lines the door reads, as drop_file.h lists them.
#include "door/drop_file.h"
#include "door/drop_file_text.h"

using drop_text::bad_line;
using drop_text::trimmed;

namespace {

constexpr std::size_t dorinfo_lines = 13;

void parse(const drop_text::Lines& line, DropFileReading& r) {
  if (!drop_text::standard_io_port(line, 4, "COM port, as COM0 or COM1", r)) return;
  DropFile& f = r.file;
  f.board = line(1);
  f.baud = trimmed(line(5));
  const std::string_view first = trimmed(line(7)), last = trimmed(line(8));
  f.real_name = std::string(first) + (first.empty() || last.empty() ? "" : " ") + std::string(last);
  f.handle = f.real_name;
  f.security = trimmed(line(11));
  const auto graphics = drop_text::number(line(10), 2);
  const auto minutes = drop_text::number(line(12));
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
}

}  // namespace

DropFileReading read_dorinfo_def(std::string_view text, int node) {
  DropFileReading r = drop_text::read(text, dorinfo_lines, parse);
  r.file.node = node;  // the n of the file's name: the lines do not say it
  return r;
}
