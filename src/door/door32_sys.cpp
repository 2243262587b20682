// SPDX-License-Identifier: GPL-2.0-or-later
// DOOR32.SYS, the 11-line drop file: every line, as drop_file.h lists them.
#include "door/drop_file.h"
#include "door/drop_file_text.h"

using drop_text::bad_line;
using drop_text::number;

namespace {

constexpr std::size_t door32_lines = 11;

void parse(const drop_text::Lines& line, DropFileReading& r) {
  DropFile& f = r.file;
  const auto comm = number(line(1), 2);
  if (!comm) {
    r.refusal = bad_line(1, "comm type 0, 1 or 2");
    return;
  }
  f.comm = static_cast<CommType>(*comm);
  if (f.comm == CommType::serial) {
    r.refusal =
        "a serial line (comm type 1) is not supported: the door runs over telnet (2) "
        "or on standard input and output (0)";
    return;
  }
  if (f.comm == CommType::telnet) {
    const auto socket = number(line(2));
    if (!socket) {
      r.refusal = bad_line(2, "socket handle");
      return;
    }
    f.socket = *socket;
  }
  // From here on refuse_caller() can write to the caller; the returns above leave him untold.
  r.connection_known = true;

  f.baud = line(3);
  f.board = line(4);
  f.user_record = line(5);
  f.real_name = line(6);
  f.handle = line(7);
  f.security = line(8);
  const auto minutes = number(line(9));
  const auto emulation = number(line(10), 4);
  const auto node = number(line(11));
  if (minutes) f.minutes_left = *minutes;
  if (emulation) f.emulation = static_cast<Emulation>(*emulation);
  if (node) f.node = *node;
  // The first bad line wins, and ASCII is judged last, so only_ascii means the numbers all read
  // well.
  if (!minutes) {
    r.refusal = bad_line(9, "minutes left");
  } else if (!emulation) {
    r.refusal = bad_line(10, "emulation 0 to 4");
  } else if (!node) {
    r.refusal = bad_line(11, "node number");
  } else if (f.emulation == Emulation::ascii) {
    r.refusal = "the caller's terminal is ASCII (emulation 0): the door needs ANSI";
    r.only_ascii = true;
  }
}

}  // namespace

DropFileReading read_door32_sys(std::string_view text) {
  return drop_text::read(text, door32_lines, parse);
}
