// SPDX-License-Identifier: GPL-2.0-or-later
#include "door/door.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "door/door_refusal.h"

DropFile read_drop_file_or_refuse(const char* path) {
  DropFileReading r = load_drop_file(path);
  check_connection(r);
  if (!r.ok() && !(r.only_ascii && r.connection_known)) refuse_caller(path, r);
  return r.file;
}

void refuse_ascii_caller(const char* path, const DropFile& f) {
  DropFileReading r;
  r.file = f;
  r.connection_known = true;
  r.refusal =
      "the caller's terminal is ASCII, as the drop file says, and did not answer as an ANSI "
      "terminal does";
  refuse_caller(path, r);
}

namespace {

int line_bytes_per_s(const std::string& baud) {
  // Ten bits a byte on the line: a start bit, eight data bits, a stop bit. A rate that is
  // no number, 0 (a local caller) or beyond any line says nothing about the line.
  constexpr long fastest_bits_per_s = 1'000'000'000;
  char* end = nullptr;
  const long bits = std::strtol(baud.c_str(), &end, 10);
  if (end == baud.c_str() || *end != '\0' || bits <= 0 || bits > fastest_bits_per_s) return 0;
  return static_cast<int>(std::max(1L, bits / 10));
}

}  // namespace

DoorConnection connection_of(const DropFile& f) {
  const int rate = line_bytes_per_s(f.baud);
  if (f.comm == CommType::telnet) return {f.socket, f.socket, true, rate};
  return {STDIN_FILENO, STDOUT_FILENO, false, rate};
}
