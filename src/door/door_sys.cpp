// SPDX-License-Identifier: GPL-2.0-or-later
// DOOR.SYS, the 52-line drop file: the lines the door reads, as drop_file.h lists them.
#include "door/drop_file.h"
#include "door/drop_file_text.h"

using drop_text::bad_line;
using drop_text::is_word;

namespace {

constexpr std::size_t door_sys_lines = 52;

void parse(const drop_text::Lines& line, DropFileReading& r) {
  // Taken first, so that the refusals below find the connection known and can reach the caller on
  // standard output.
  if (!drop_text::standard_io_port(line, 1, "COM port, as COM0: or COM1:", r)) return;
  DropFile& f = r.file;
  f.baud = drop_text::trimmed(line(2));
  f.real_name = line(10);
  f.security = drop_text::trimmed(line(15));
  f.user_record = drop_text::trimmed(line(26));
  f.handle = drop_text::trimmed(line(36)).empty() ? line(10) : line(36);
  const auto node = drop_text::number(line(4));
  const auto minutes = drop_text::number(line(19));
  const std::string_view graphics = line(20);
  if (node) f.node = *node;
  if (minutes) f.minutes_left = *minutes;
  // Graphics are judged last, so only_ascii is set only once node and minutes have passed:
  // read_drop_file_or_refuse() lets such a reading through in spite of its refusal.
  if (!node) {
    r.refusal = bad_line(4, "node number");
  } else if (!minutes) {
    r.refusal = bad_line(19, "minutes left");
  } else if (is_word(graphics, "GR")) {
    f.emulation = Emulation::ansi;
  } else if (is_word(graphics, "NG") || is_word(graphics, "7E")) {
    f.emulation = Emulation::ascii;
    r.refusal = "the caller's terminal is ASCII (graphics NG): the door needs ANSI (GR)";
    r.only_ascii = true;
  } else {
    r.refusal = bad_line(20, "graphics GR, NG or 7E");
  }
}

}  // namespace

DropFileReading read_door_sys(std::string_view text) {
  return drop_text::read(text, door_sys_lines, parse);
}
